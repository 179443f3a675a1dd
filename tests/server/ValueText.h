// A value as the engine's tests compare it: its kind and its exact contents
// (a real number in hexadecimal, so that no digit is lost).
#pragma once

#include <cstdio>
#include <string>

#include "server/Value.h"

inline std::string valueText(const server::Value &v) {
    switch (v.kind) {
    case server::Value::Kind::Null: return "null";
    case server::Value::Kind::Int: return "int " + std::to_string(v.i);
    case server::Value::Kind::Real: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "real %a", v.d);
        return buf;
    }
    case server::Value::Kind::Text: return "text " + v.s;
    case server::Value::Kind::Blob: return "blob " + v.s;
    }
    return "?";
}
