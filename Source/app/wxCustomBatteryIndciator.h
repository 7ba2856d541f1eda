#pragma once

// The status overlay's battery symbol: an upright outline filled to the battery level in green,
// yellow or red, with a lightning picture while the machine is on mains power.

#include <wx/bitmap.h>
#include <wx/panel.h>

class wxCustomBatteryIndciator : public wxPanel {
public:
    explicit wxCustomBatteryIndciator(wxWindow* parent);

    /// Stores the level (a fraction), clamped to 0 .. 1.
    void SetLevel(double level);
    void SetPlugged(bool plugged);
    double GetLevel() const { return level_; }

    /// The fill's colour for a level; a level that is no number counts as empty.
    static wxColour FillColour(double level);
    /// The fill's height in pixels: the level's share of 46, the nearest whole number.
    static int FillHeight(double level);

    void Draw(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);

    double level_ = 0.0;
    int left_ = 0;
    int top_ = 7;
    bool plugged_ = false;
    wxBitmap bolt_;

    wxDECLARE_EVENT_TABLE();
};
