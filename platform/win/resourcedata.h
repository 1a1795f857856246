// A resource of a module held while it is read, given back on every way out.
#pragma once

#include "os2.h"

namespace pm {

class ResourceData {
 public:
  ResourceData(HMODULE hmod, ULONG idType, ULONG idName) {
    if (DosGetResource(hmod, idType, idName, &data_) != NO_ERROR ||
        DosQueryResourceSize(hmod, idType, idName, &size_) != NO_ERROR) {
      Release();
    }
  }
  ~ResourceData() { Release(); }
  ResourceData(const ResourceData&) = delete;
  ResourceData& operator=(const ResourceData&) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  const void* data() const { return data_; }
  ULONG size() const { return size_; }

 private:
  void Release() {
    if (data_) DosFreeResource(data_);
    data_ = nullptr;
    size_ = 0;
  }

  PVOID data_ = nullptr;
  ULONG size_ = 0;
};

}  // namespace pm
