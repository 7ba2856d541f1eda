#pragma once

#include <string>

class Xml2Document;

/// Writes the machine's description in the form of a system-information report: the root
/// "MsInfo" holding "Category" elements (attribute "name") with "Data" rows of an "Item" label
/// and its "Value", the labels and categories that the description reader asks for.
///
/// Every fact is read below the host root (platform::HostPaths), so a host folder stands in for
/// the machine. A row that the reader or the run's minimum-information check needs is always
/// written: a fact that cannot be read is written as "Not Available", never left out and never
/// guessed. Values go in as literal text (CDATA), so "R&D <Lab>" stays what it is.
class NfoWriter {
public:
    /// The text that stands for a fact that cannot be read.
    static constexpr const char* NotAvailable = "Not Available";

    /// Fills the document (which must be empty) with the description.
    static void Build(Xml2Document& document);

    /// Builds the description and writes it to path (mode 0600) whole, through a temporary
    /// file beside it (AtomicFile::Write), so a reader never sees half a file. False with a
    /// reason in error when it cannot be written.
    static bool WriteFile(const std::string& path, std::string& error);
};
