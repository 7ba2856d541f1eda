/*
 * Maps axis values onto pixels of the data area and draws the axis beside it with cairo: the line
 * along its edge, the labels and title measured through ChartText, and the grid lines across the
 * area. The subclass supplies the range and the label steps through the virtual getters, and
 * ToGraphics, reached through Position, places each label and grid line. GetExtent reserves the
 * room that Draw later fills, so both must keep using the same fonts and gaps. Margins from
 * SetMargins shrink the usable length at both ends.
 */
#include "chart/Axis.h"

#include "chart/ChartText.h"
#include "chart/FillAreaDraw.h"

#include <algorithm>

namespace {

// Pixels between the data area's edge and the labels, and between the labels and the title.
constexpr double kGap = 4;

}  // namespace

Axis::Axis(AxisLocation location) : location_(location) {}

Axis::~Axis() = default;

void Axis::SetMargins(double atMin, double atMax)
{
    marginMin_ = atMin;
    marginMax_ = atMax;
}

double Axis::ToGraphics(double value, double start, double length) const
{
    // Example: a horizontal axis over 0..10 with start 100, length 200 and margins 10 and 10 has
    // usable 180, so value 5 gives ratio 0.5 and pixel 100+10+90 = 200. A vertical axis counts up
    // from the bottom edge, so value 10 there gives 100+200-10-180 = 110.
    const double usable = length - marginMin_ - marginMax_;
    const double range = GetMax() - GetMin();
    // An empty or inverted range gives ratio 0, putting every value at the low-end margin instead
    // of dividing by zero.
    const double ratio = range > 0 ? (value - GetMin()) / range : 0.0;
    if (IsVertical())
        return start + length - marginMin_ - ratio * usable;
    return start + marginMin_ + ratio * usable;
}

bool Axis::IsVisible(double value) const
{
    return value >= GetMin() && value <= GetMax();
}

double Axis::Position(double value, const ChartRect& area) const
{
    return IsVertical() ? ToGraphics(value, area.y, area.h) : ToGraphics(value, area.x, area.w);
}

double Axis::GetExtent(cairo_t* cr) const
{
    // A vertical axis needs only its widest label, since labels stand beside the line; a
    // horizontal axis needs only its tallest.
    double labels = 0;
    for (int i = 0; i < GetLabelCount(); ++i) {
        double w = 0;
        double h = 0;
        ChartText::Measure(cr, GetLabel(i), labelFont_, w, h);
        labels = std::max(labels, IsVertical() ? w : h);
    }
    double tw = 0;
    double th = 0;
    if (!title_.empty())
        ChartText::Measure(cr, title_, titleFont_, tw, th);
    // The title counts by its height on both kinds of axis, because Draw turns a vertical axis's
    // title a quarter turn.
    return kGap + labels + kGap + (title_.empty() ? 0 : th + kGap);
}

void Axis::Draw(cairo_t* cr, const ChartRect& area) const
{
    // The line sits half a pixel outside the data area, so a one-pixel pen covers exactly one
    // pixel column or row.
    if (IsVertical()) {
        cairo_move_to(cr, area.x - 0.5, area.y);
        cairo_line_to(cr, area.x - 0.5, area.Bottom());
    } else {
        cairo_move_to(cr, area.x, area.Bottom() + 0.5);
        cairo_line_to(cr, area.Right(), area.Bottom() + 0.5);
    }
    FillAreaDraw::Stroke(cr, labelPen_);

    double labelExtent = 0;
    for (int i = 0; i < GetLabelCount(); ++i) {
        const wxString label = GetLabel(i);
        double w = 0;
        double h = 0;
        ChartText::Measure(cr, label, labelFont_, w, h);
        const double at = Position(GetLabelValue(i), area);
        if (IsVertical()) {
            // Labels end kGap left of the line and are centred vertically on their value.
            ChartText::Draw(cr, label, labelFont_, labelColour_, area.x - kGap - w, at - h / 2);
            labelExtent = std::max(labelExtent, w);
        } else {
            ChartText::Draw(cr, label, labelFont_, labelColour_, at - w / 2, area.Bottom() + kGap);
            labelExtent = std::max(labelExtent, h);
        }
    }
    if (title_.empty())
        return;
    double tw = 0;
    double th = 0;
    ChartText::Measure(cr, title_, titleFont_, tw, th);
    // A turned title has (x, y) at its bottom-left corner, so y = area.y + (area.h + tw) / 2
    // centres it along the area, and x puts it left of the widest label plus two gaps.
    if (IsVertical())
        ChartText::Draw(cr, title_, titleFont_, titleColour_, area.x - 2 * kGap - labelExtent - th,
                        area.y + (area.h + tw) / 2, true);
    else
        ChartText::Draw(cr, title_, titleFont_, titleColour_, area.x + (area.w - tw) / 2,
                        area.Bottom() + 2 * kGap + labelExtent);
}

void Axis::DrawGrid(cairo_t* cr, const ChartRect& area) const
{
    for (int i = 0; i < GetLabelCount(); ++i) {
        ChartPen pen;
        // Without a colourer every grid line is light grey.
        pen.colour = colourer_ ? colourer_->GetColour(i) : wxColour(192, 192, 192);
        const double at = Position(GetLabelValue(i), area);
        // Whole pixels plus a half, so that one-pixel lines stay sharp.
        const double crisp = static_cast<int>(at) + 0.5;
        if (IsVertical()) {
            cairo_move_to(cr, area.x, crisp);
            cairo_line_to(cr, area.Right(), crisp);
        } else {
            cairo_move_to(cr, crisp, area.y);
            cairo_line_to(cr, crisp, area.Bottom());
        }
        FillAreaDraw::Stroke(cr, pen);
    }
}
