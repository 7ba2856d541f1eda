/*
 * Defines the base reader's constructor, which only stores the document pointer, and its defaulted
 * destructor.
 */
#include "sysdesc/SysDesParse.h"

SysDesParse::SysDesParse(Xml2Document* document) : document_(document) {}

SysDesParse::~SysDesParse() = default;
