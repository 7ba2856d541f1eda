/*
 * Connects WQL clients to the combined class list. Connect checks that some class lives in the
 * requested namespace. ExecQuery parses the query, finds the class in the connection's namespace,
 * checks every column and condition property against its declarations, then asks the provider for
 * fresh rows, filters them and projects them. Namespaces are compared in normalized form
 * throughout.
 */
#include "platform/WmiServices.h"

#include "platform/WmiBatteryClasses.h"
#include "platform/WmiNetworkClasses.h"
#include "platform/WmiPnPClasses.h"
#include "platform/WmiStorageClasses.h"
#include "platform/WmiSystemClasses.h"
#include "platform/WqlQuery.h"

namespace platform {

namespace {

// Joins every group's classes in a fixed order. ExecQuery takes the first class whose namespace
// and name match, so this order decides any duplicate.
std::vector<WmiClass> AllClasses()
{
    std::vector<WmiClass> all;
    for (auto* part :
         {&WmiBatteryClasses::Classes, &WmiNetworkClasses::Classes, &WmiStorageClasses::Classes,
          &WmiSystemClasses::Classes, &WmiPnPClasses::Classes}) {
        std::vector<WmiClass> classes = part();
        all.insert(all.end(), std::make_move_iterator(classes.begin()),
                   std::make_move_iterator(classes.end()));
    }
    return all;
}

}  // namespace

WmiServices::WmiServices(std::string nameSpace) : namespace_(std::move(nameSpace)) { }

const std::vector<WmiClass>& WmiServices::Classes()
{
    // The class list is built once, on first use, and then shared. Row data is still read from the
    // machine on each query.
    static const std::vector<WmiClass> classes = AllClasses();
    return classes;
}

// "//./root/CIMV2/" becomes "\\.\root\cimv2\", then loses the host prefix, becoming "root\cimv2\",
// and then the trailing backslash, leaving "root\cimv2".
std::string WmiServices::NormalizeNamespace(std::string_view nameSpace)
{
    std::string ns;
    for (char c : nameSpace) {
        if (c == '/')
            c = '\\';
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        ns += c;
    }
    // Lower-casing happens first, so "\\LOCALHOST\" is stripped as well. At most one host prefix
    // is removed.
    for (const char* host : {"\\\\.\\", "\\\\localhost\\"}) {
        if (ns.rfind(host, 0) == 0) {
            ns.erase(0, std::char_traits<char>::length(host));
            break;
        }
    }
    // Every trailing backslash is removed, so "root\cimv2\\" compares equal to "root\cimv2".
    while (!ns.empty() && ns.back() == '\\')
        ns.pop_back();
    return ns;
}

// A namespace counts as existing only if at least one class is declared in it. A parent such as
// "root" alone fails with kInvalidNamespace.
std::unique_ptr<WmiServices> WmiServices::Connect(std::string_view nameSpace, int32_t* result)
{
    const std::string ns = NormalizeNamespace(nameSpace);
    for (const WmiClass& c : Classes()) {
        if (NormalizeNamespace(c.Namespace()) == ns) {
            if (result)
                *result = 0;
            return std::unique_ptr<WmiServices>(new WmiServices(ns));
        }
    }
    if (result)
        *result = kInvalidNamespace;
    return nullptr;
}

std::unique_ptr<WmiEnumerator> WmiServices::ExecQuery(std::string_view wql, int32_t* result) const
{
    // Each failure sets the code, when a result pointer is given, and returns an empty pointer.
    auto fail = [result](int32_t code) {
        if (result)
            *result = code;
        return std::unique_ptr<WmiEnumerator>();
    };
    const std::optional<WqlQuery> query = WqlQuery::Parse(wql);
    if (!query)
        return fail(kInvalidQuery);
    const WmiClass* cls = nullptr;
    for (const WmiClass& c : Classes()) {
        if (NormalizeNamespace(c.Namespace()) == namespace_ &&
            WmiClass::SameName(c.Name(), query->ClassName())) {
            cls = &c;
            break;
        }
    }
    if (!cls)
        return fail(kInvalidClass);
    // Columns are stored under their declared spelling, so Select gives the declared names
    // whatever case the query used.
    std::vector<std::string> columns;
    for (const std::string& column : query->Columns()) {
        const auto name = cls->PropertyName(column);
        if (!name)
            return fail(kInvalidQuery);
        columns.push_back(*name);
    }
    // Condition properties are checked before any provider runs, so a bad WHERE clause fails
    // without reading the machine.
    for (const WqlQuery::Condition& cond : query->Conditions()) {
        if (!cls->PropertyName(cond.property))
            return fail(kInvalidQuery);
    }
    std::vector<WmiObject> rows;
    for (WmiObject& row : cls->Rows()) {
        if (!query->Matches(row))
            continue;
        // An empty column list means every property, so the whole row is moved; otherwise only the
        // selected columns are copied.
        rows.push_back(columns.empty() ? std::move(row) : row.Select(columns));
    }
    if (result)
        *result = 0;
    return std::make_unique<WmiEnumerator>(std::move(rows));
}

}  // namespace platform
