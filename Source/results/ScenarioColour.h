#pragma once

#include <wx/string.h>

namespace Results {

/// The fixed colour of a standard scenario by its stored name ("#f5a623" Productivity,
/// "#737cb3" Creativity, "#4ad09a" Responsiveness); the empty text for any other.
wxString GetScenarioColour(int scenarioId);

}  // namespace Results
