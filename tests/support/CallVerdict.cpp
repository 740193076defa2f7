/*
 * Turns a verdict into text: the kind's name, or "fail" followed by the errno's symbolic name, or
 * its number when no name is known.
 */
#include "support/CallVerdict.h"

#include <cstring>

std::string CallVerdict::Describe() const
{
    switch (kind) {
    case Kind::Continue:
        return "continue";
    case Kind::Kill:
        return "kill";
    case Kind::Fail:
        break;
    }
    const char* name = strerrorname_np(error);
    return std::string("fail ") + (name != nullptr ? name : std::to_string(error));
}
