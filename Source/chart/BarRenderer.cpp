#include "chart/BarRenderer.h"

// A series with no entry, or one set to null, gets grey fill and grey border.
FillAreaDraw BarRenderer::GetBarDraw(int serie) const
{
    const auto found = draws_.find(serie);
    if (found == draws_.end() || !found->second)
        return FillAreaDraw(wxColour(160, 160, 160), wxColour(160, 160, 160));
    return *found->second;
}
