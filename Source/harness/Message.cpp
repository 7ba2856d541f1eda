/*
 * Every endpoint keeps the owner and id its socket events carry.
 */
#include "harness/Message.h"

Message::Message(wxEvtHandler* owner, int32_t id) : m_owner(owner), m_id(id) {}

Message::~Message() = default;
