#pragma once

#include <wx/string.h>

/// One battery of the system description: the texts of its "BatteryInfo" element, in the
/// element's child order. The battery collector fills all 30; the reader's battery list fills
/// the six that the report prints.
struct BatteryInfoRecord {
    wxString Active;
    wxString Capabilities;
    wxString Caption;
    wxString Chemistry;
    wxString CriticalBias;
    wxString DefaultAlert1;
    wxString DefaultAlert2;
    wxString Description;
    wxString DesignedCapacity;
    wxString DeviceName;
    wxString Frequency_Object;
    wxString Frequency_PerfTime;
    wxString Frequency_Sys100NS;
    wxString Granularity0;
    wxString Granularity1;
    wxString Granularity2;
    wxString Granularity3;
    wxString InstanceName;
    wxString ManufactureDate;
    wxString ManufactureName;
    wxString Name;
    wxString SerialNumber;
    wxString Tag;
    wxString Technology;
    wxString Timestamp_Object;
    wxString Timestamp_PerfTime;
    wxString Timestamp_Sys100NS;
    wxString UniqueID;
    wxString FullChargedCapacity;
    wxString CycleCount;
};
