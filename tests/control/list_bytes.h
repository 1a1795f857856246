// Hand-written action profile lists for tests. Bytes are laid out here from
// the record table, field by field, little endian, independently of the
// structures under test.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "actionprf.h"

using Bytes = std::vector<BYTE>;

inline void PutUlong(Bytes& bytes, ULONG value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<BYTE>(value >> shift));
}

struct Rec {
  ULONG cb;
  ULONG ulButtonId;
  ULONG ulAction;
  ULONG fActive;
  ULONG fPredefined;
  ULONG ulPredefinedId;
  ULONG fDeleted;
  std::string text;
  BYTE spare = 0;  // the byte that fills the record behind the NUL up to cb
};

// A template: the fixed part, the text and its NUL.
inline Bytes TemplateBytes(const Rec& rec) {
  Bytes bytes;
  for (ULONG v : {rec.cb, rec.ulButtonId, rec.ulAction, rec.fActive, rec.fPredefined, rec.ulPredefinedId, rec.fDeleted})
    PutUlong(bytes, v);
  bytes.insert(bytes.end(), rec.text.begin(), rec.text.end());
  bytes.push_back(0);
  return bytes;
}

// A record: the template, then spare bytes up to cb.
inline Bytes RecordBytes(const Rec& rec) {
  Bytes bytes = TemplateBytes(rec);
  if (bytes.size() < rec.cb) bytes.resize(rec.cb, rec.spare);
  return bytes;
}

inline Bytes ListBytes(ULONG cbCommitted, ULONG ulCount, const std::vector<Bytes>& records) {
  Bytes bytes;
  PutUlong(bytes, cbCommitted);
  PutUlong(bytes, ulCount);
  for (const Bytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

inline Rec User(const std::string& text) { return {0, 6, ACTION_PRESS, 1, 0, 0, 0, text}; }
inline Rec Predefined(ULONG id, const std::string& text) { return {0, 6, ACTION_PRESS, 1, 1, id, 0, text}; }

inline std::string Hex(const void* pv, size_t cb) {
  std::string text;
  char sz[3];
  for (size_t i = 0; i < cb; ++i) {
    std::snprintf(sz, sizeof sz, "%02x", static_cast<const BYTE*>(pv)[i]);
    text += sz;
  }
  return text;
}
inline std::string Hex(const Bytes& bytes) { return Hex(bytes.data(), bytes.size()); }
