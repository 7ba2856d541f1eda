/*
 * Draws the symbol with a fixed layout. A 14 × 50 outline sits at (left_, top_) with a two-line
 * terminal above it. Inside is a fill whose colour and height follow the stored level, and the
 * bolt appears when plugged in and loaded.
 */
#include "app/wxCustomBatteryIndciator.h"

#include "common/SystemUtils.h"

#include <wx/dcclient.h>
#include <wx/filefn.h>

#include <cmath>

namespace {

// Level percent per pixel of fill: 100 % fills 46 pixels.
constexpr double kScale = 50.0 / 23.0;

}  // namespace

wxBEGIN_EVENT_TABLE(wxCustomBatteryIndciator, wxPanel)
    EVT_PAINT(wxCustomBatteryIndciator::OnPaint)
wxEND_EVENT_TABLE()

wxCustomBatteryIndciator::wxCustomBatteryIndciator(wxWindow* parent)
    : wxPanel(parent, -1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    SetMinSize(wxSize(14, 50));
    // The bolt is the same picture in every language.
    const wxString path = ExpandEnvVars("%BENCHMARK_DIR%/Images/english") + "/hud-bolt.png";
    // A missing file leaves bolt_ invalid, and Draw then leaves the bolt out.
    if (wxFileExists(path))
        bolt_.LoadFile(path, wxBITMAP_TYPE_ANY);
}

void wxCustomBatteryIndciator::SetLevel(double level)
{
    level_ = level < 0.0 ? 0.0 : (level > 1.0 ? 1.0 : level);
}

void wxCustomBatteryIndciator::SetPlugged(bool plugged)
{
    plugged_ = plugged;
}

wxColour wxCustomBatteryIndciator::FillColour(double level)
{
    const double percent = level * 100;
    // A level of 0.2 is 20 %, which is yellow. A NaN level fails both tests and is red.
    if (percent > 25)
        return wxColour(40, 198, 66);
    if (percent > 13)
        return wxColour(236, 251, 95);
    return wxColour(234, 37, 4);
}

int wxCustomBatteryIndciator::FillHeight(double level)
{
    if (std::isnan(level))
        return 0;
    // Level 1 gives 100 / (50 / 23) = 46 pixels. Level 0.1 gives 4.6, and 4.6 + 0.5 truncates to
    // 5.
    return static_cast<int>(level * 100 / kScale + 0.5);
}

void wxCustomBatteryIndciator::Draw(wxDC& dc)
{
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(left_, top_, 14, 50);
    dc.DrawLine(left_ + 4, top_ - 1, left_ + 10, top_ - 1);
    dc.DrawLine(left_ + 4, top_ - 2, left_ + 10, top_ - 2);
    dc.SetBrush(wxBrush(FillColour(level_)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    const int h = FillHeight(level_);
    // The fill grows upward from top_ + 48, two pixels above the outline's bottom edge.
    if (h > 0)
        dc.DrawRectangle(left_ + 2, top_ + 48 - h, 10, h);
    if (plugged_ && bolt_.IsOk()) {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxWHITE_PEN);
        dc.DrawBitmap(bolt_, 2, 10, false);
    }
}

void wxCustomBatteryIndciator::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Draw(dc);
}
