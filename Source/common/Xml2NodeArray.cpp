/*
 * Each node gets its own heap handle, so references returned by Item stay valid as the vector
 * grows.
 */
#include "common/Xml2NodeArray.h"

void Xml2NodeArray::Add(xmlNodePtr node)
{
    items_.push_back(std::make_unique<Xml2Node>(node));
}
