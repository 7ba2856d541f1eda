#pragma once
// Simulated machines for the system-description tests, written below the test's host folder
// (BENCHMARK_HOST) with only the files the description reads, and helpers around the
// description writer program.

#include <string>

namespace sysdesc_test {

/// A notebook: DMI facts (with "&", "<" and non-ASCII text in the BIOS vendor), secure boot
/// on, one battery, an NVMe disk with write-back cache and a USB stick, an Intel display
/// with an EDID panel, one Ethernet adapter, two memory modules.
void WriteNotebook();

/// A desktop: DMI facts, no battery, a SATA disk with write-through cache, secure boot off, a
/// display adapter without a connected panel, no memory module facts.
void WriteDesktop();

/// A virtual machine: no DMI, no battery, no firmware variables, no display, one virtio disk,
/// the processor's "hypervisor" flag.
void WriteVirtualMachine();

/// The BIOS vendor text of the notebook.
extern const char* const kNotebookBiosVendor;

/// Runs the description writer ("msinfo32 /nfo file") over the current host folder; its exit
/// status (-1 when it could not run).
int RunWriter(const std::string& file);

}  // namespace sysdesc_test
