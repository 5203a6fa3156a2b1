#pragma once
// Every published property of a streamable object as JSON, by its table:
// strings as text, colours as integers, character sets and enumeration
// members as identifiers, sets as arrays, pictures as their size.

#include "stream/property.h"

#include <QJsonObject>

namespace qm::stream {

QJsonObject toJson(Streamable &object);
QJsonObject pictureJson(const PictureData &picture);

}  // namespace qm::stream
