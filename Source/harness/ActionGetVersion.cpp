/*
 * Reads the product version from the Benchmark settings in DoWork and answers it as version.
 */
#include "harness/ActionGetVersion.h"

#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "harness/MessageType.h"

#include <wx/log.h>

using Product = DatabaseKeys::Product;

ActionGetVersion::ActionGetVersion(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_GET_VERSION;
}

void ActionGetVersion::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    response.SetString("version", m_version);
}

void ActionGetVersion::DoWork()
{
    wxLogStatus("%s: Running action", "ActionGetVersion::DoWork");
    // The value is read at run time, so results written before DoWork carry an empty version.
    m_version = Benchmark::GetValue(Product::Version);
    SetStatus(0);
}
