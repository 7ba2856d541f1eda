#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

/// The graphics adapters with their memory, listed only on the Windows versions whose adapter
/// enumeration the description uses (major version 6, by the emulated Windows identity, never
/// by the kernel's version); elsewhere the list stays empty and the description takes its
/// graphics from the report's display rows.
class GraphicsInfo {
public:
    /// Lists the adapters when the Windows major version is 6.
    void Get();
    /// The adapter enumeration: the machine's display adapters with their video memory.
    void Vista_Get();

    /// True when at least one adapter was described.
    bool IsValid() const { return valid_; }
    /// The number of adapters.
    size_t GetCount() const { return discrete_.size(); }
    wxString GetDescription(size_t i) const { return descriptions_[i]; }
    bool IsDiscrete(size_t i) const { return discrete_[i]; }
    /// Whole megabytes.
    int32_t GetDedicatedVideoMemory(size_t i) const { return dedicatedVideo_[i]; }
    int32_t GetDedicatedSystemMemory(size_t i) const { return dedicatedSystem_[i]; }
    int32_t GetSharedSystemMemory(size_t i) const { return sharedSystem_[i]; }

private:
    bool valid_ = false;
    std::vector<bool> discrete_;
    std::vector<int32_t> dedicatedVideo_;
    std::vector<int32_t> dedicatedSystem_;
    std::vector<int32_t> sharedSystem_;
    wxArrayString descriptions_;
};
