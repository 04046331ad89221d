/*
 * Splits a component's address text into serial number, server, port and password, choosing the
 * kind of connection from the number and form of the fields.
 */
#include "components/io/devices/phidgets/PhidgetsAddress.h"

#include <vector>

#include "platform/StringUtils.h"

bool IsPhidgetsDottedAddress(const CString& field) {
    constexpr int kEarliest[] = {1, 3, 5};
    int from = 0;
    for (int earliest : kEarliest) {
        const int dot = field.Find('.', from);
        if (dot < earliest) return false;  // also when there is none (-1)
        from = dot + 1;
    }
    return true;
}

PhidgetsAddress ParsePhidgetsAddress(const CString& text) {
    std::vector<CString> fields;
    SplitString(text, fields, ",", true, true);
    PhidgetsAddress address;
    if (fields.empty()) return address;
    address.serial = LeadingDecimalInteger(fields[0].GetString());
    if (fields.size() == 1) return address;
    address.server = fields[1];
    const bool viaIp = fields.size() >= 4 || (fields.size() == 3 && IsPhidgetsDottedAddress(fields[1]));
    address.kind = viaIp ? PhidgetsAddress::Kind::RemoteIP : PhidgetsAddress::Kind::Remote;
    if (viaIp) {
        address.port = LeadingDecimalInteger(fields[2].GetString());
        if (fields.size() >= 4) address.password = fields[3];
    } else if (fields.size() == 3) {
        address.password = fields[2];
    }
    return address;
}
