#pragma once

#include <cstdint>

/// The ids under which the two ends of the channel announce their events to their owners:
/// the controller's end and the harness's end.
enum ChannelEndpointId : int32_t {
    CONTROLLER_ENDPOINT_ID = 1001,
    HARNESS_ENDPOINT_ID = 1002,
};

/// The types of the records exchanged between the controller and the harness.
///
/// The class of a record is read from single bits of its type: requests carry 0x1000, their
/// responses the same number with 0x2000 in its place, interrupts 0x4000, log records 0x8000
/// and the battery-status request 0x20000; a status update is exactly 0x10000. Which action
/// serves each request, and the step keyword that names it, is kept in RequestTable.
enum MessageType : int32_t {
    MSG_NONE = 0,

    MSG_REQUEST_BIT = 0x1000,
    MSG_RESPONSE_BIT = 0x2000,
    MSG_INTERRUPT_BIT = 0x4000,
    MSG_LOG_BIT = 0x8000,
    MSG_BATTERY_BIT = 0x20000,

    MSG_REBOOT = 0x1001,
    MSG_OFF = 0x1002,
    MSG_SLEEP = 0x1003,
    MSG_IDLE = 0x1004,
    MSG_RUN_SCENARIO = 0x1005,
    MSG_SCENARIO_INITIALIZE = 0x1006,
    MSG_SET_UI_MODE = 0x1007,
    MSG_SCENARIO_SCRIPT = 0x1008,
    MSG_SCENARIO_VERIFY = 0x1009,
    MSG_SECURITY = 0x100A,
    MSG_DECRYPT = 0x100B,
    MSG_ENCRYPT = 0x100C,
    MSG_PROCESS_IDLE_TASKS = 0x100D,
    MSG_CHECKPOINT = 0x100E,
    MSG_SCREEN_CAPTURE = 0x100F,
    MSG_GET_POWER_SLEEP_TIMEOUT = 0x1010,
    MSG_GET_POWER_MONITOR_TIMEOUT = 0x1011,
    MSG_GET_POWER_DISK_TIMEOUT = 0x1012,
    MSG_GET_SCREENSAVER_TIMEOUT = 0x1013,
    MSG_SET_POWER_SLEEP_TIMEOUT = 0x1014,
    MSG_SET_POWER_MONITOR_TIMEOUT = 0x1015,
    MSG_SET_POWER_DISK_TIMEOUT = 0x1016,
    MSG_SET_SCREENSAVER_TIMEOUT = 0x1017,
    MSG_SET_SYSTEM_TIME = 0x1018,
    MSG_ADMIN_CHECK = 0x1019,
    MSG_GET_VERSION = 0x101A,
    MSG_PREFETCH_FOLDER = 0x101B,
    MSG_VERIFY_SETTINGS = 0x101C,
    MSG_HANDSHAKE = 0x101D,
    MSG_SYSTEM_INFO = 0x101E,
    MSG_GET_POWER_STATE = 0x101F,
    MSG_GET_BATTERY_CONDITION = 0x1020,
    MSG_WIRELESS_ADAPTER_STATUS = 0x1021,
    MSG_VOLUME_CHECK = 0x1022,
    MSG_RUN_SYSTEM_CONFIG = 0x1023,
    MSG_RESTORE_SYSTEM_CONFIG = 0x1024,
    MSG_SAVE_PREFETCH = 0x1025,
    MSG_CONFIGURE_NETWORK = 0x1026,
    MSG_DISABLE_NETWORK = 0x1027,
    MSG_ENABLE_NETWORK = 0x1028,
    MSG_ITERATION_BEGIN = 0x1029,
    MSG_ITERATION_END = 0x102A,
    MSG_COM_PORT_FINDER = 0x102B,
    MSG_CLEAN_SNAPSHOT = 0x102C,
    MSG_RETRY = 0x102D,
    MSG_BATTERY = 0x102E,

    MSG_HANDSHAKE_RESPONSE = 0x201D,

    MSG_HALT = 0x4001,
    MSG_HALT_AND_REBOOT = 0x4002,

    // Log records; the controller logs their "msg" at the level the type names.
    MSG_LOG_MESSAGE = 0x8001,
    MSG_LOG_ERROR = 0x8002,
    MSG_LOG_WARNING = 0x8003,
    MSG_LOG_STATUS = 0x8004,
    MSG_LOG_WARNING2 = 0x8005,

    MSG_STATUS_UPDATE = 0x10000,
    MSG_BATTERY_STATUS = 0x20001,
};
