/*
 * Holds a fixed list of error numbers with their English texts, and copies it into a hash map when
 * a table is built. GetMessage and Contains then look numbers up in that map. Each new ErrorTable
 * converts and copies every text again, and a table's contents never change after construction.
 */
#include "harness/ErrorTable.h"

namespace {

// One row of the fixed list: an error number and its UTF-8 text.
struct Entry {
    int32_t number;
    const char* text;
};

// Texts are shown and stored exactly as written, misspellings included; the "%s" of 1026 is
// filled in by the caller that shows it.
const Entry kEntries[] = {
    {1000, "Unknown Harness Error"},
    {1001, "Unable to launch script"},
    {1002, "Failed to load scenario file"},
    {1003, "Failed to load logger library"},
    {1005, "Unused"},
    {1006, "Unknown or missing script"},
    {1007, "Failed to call process idle tasks"},
    {1008, "Error during process idle tasks"},
    {1009, "Error in running system configuration"},
    {1010, "Error during integrity check"},
    {1011, "Error during integrity check"},
    {1012, "Error during integrity check"},
    {1013, "Failed to save Harness state file"},
    {1014, "Failed to remove Harness state file"},
    {1015, "Screen resolution mismatch"},
    {1016, "Power plan mismatch"},
    {1017, "Power slider overlay mismatch"},
    {1018, "Error while obtaining the battery status"},
    {1019, "Error - detected AC power during battery run"},
    {1020, "Error - system went to sleep during battery run"},
    {1021, "Error - Unable to set thread execution state"},
    {1022, "Error during process idle tasks"},
    {1023, "Wireless network adapter not found"},
    {1024, "Wireless network not connected"},
    {1025, "Wireless network adapter has bad gateway"},
    {1026, "Wireless network cannot ping gateway (%s)"},
    {1027, "unable to locate volume"},
    {1032, "Error in obtaining screen resolution"},
    {1035, "Script exited unexpectedly"},
    {1036, "Error while logging battery status, incremental update greater than 5 mins"},
    {1037, "Error occurred while restoring system configuration"},
    {1038, "Failed to load power meter library"},
    {1039, "Failed to configure power meter library"},
    {2000, "Unknown Controller Error"},
    {2001, "Failed to read sceanrio file"},
    {2002, "Invalid message id"},
    {2003, "Lost connection to the harness"},
    {2004, "Invalid response message"},
    {2005, "Unexpected response message"},
    {2006, "Failed to send message data"},
    {2007, "Failed to save Controller state file"},
    {2008, "Failed to save results file"},
    {2009, "Failed to create project folder"},
    {2010, "Unable to reconnect to Harness"},
    {2011, "Invalid transition on the current state"},
    {2012, "The benchmark run was cancelled by the user"},
    {2013, "Attempting to run in battery mode without a battery"},
    {2015, "Did not complete required iterations."},
    {2016, "Error - detected AC power during battery run"},
    {2018, "Error - unexpected reboot"},
    {2019, "Failed to obtain system hardware information"},
    {2020, "Failed to generate score"},
    {2022, "Error reading system configuration information. Changing your system language may "
           "resolve this issue."},
    {3000, "Unknown Script Error"},
    {3001, "Failed to initialize Adobe Premier Pro. Try rerunning the benchmark after updating "
           "your graphics driver."},
    {4000, "Unknown script error"},
    {4001, "Scenario exceeded timeout"},
    {4002, "Script exceeded timeout"},
};

}  // namespace

// The map is filled once per object; the order of the list does not matter for lookup.
ErrorTable::ErrorTable()
{
    // emplace keeps the first text given for a number, so a number listed twice would keep its
    // earlier text; no number in the list is repeated.
    for (const Entry& e : kEntries)
        m_texts.emplace(e.number, wxString::FromUTF8(e.text));
}

// Gaps in the numbering have no entry. For example, GetMessage(1028) gives an empty string, while
// GetMessage(1023) gives "Wireless network adapter not found".
wxString ErrorTable::GetMessage(int32_t number) const
{
    const auto it = m_texts.find(number);
    // Returns a copy of the stored text, so a caller may change it without affecting the table.
    return it == m_texts.end() ? wxString() : it->second;
}

// True exactly where GetMessage returns a non-empty text, since no listed text is empty.
bool ErrorTable::Contains(int32_t number) const
{
    return m_texts.find(number) != m_texts.end();
}
