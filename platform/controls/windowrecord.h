// A control's own record, kept as a pointer in one of its window words from
// WM_CREATE, where the control makes it, to WM_DESTROY, where it takes it
// back and frees it.
#pragma once

#include <memory>
#include <string_view>

#include "pm.h"

namespace pm {

template <typename T>
T* WindowRecord(HWND hwnd, LONG index) {
  return static_cast<T*>(WinQueryWindowPtr(hwnd, index));
}

// The record of a window of that class only: null for a window of any other
// class, whose words hold something else.
template <typename T>
T* WindowRecord(HWND hwnd, LONG index, std::string_view cls) {
  const Window* window = WindowOf(hwnd);
  return window && window->cls->name == cls ? WindowRecord<T>(hwnd, index) : nullptr;
}

template <typename T>
void KeepWindowRecord(HWND hwnd, LONG index, std::unique_ptr<T> record) {
  WinSetWindowPtr(hwnd, index, record.release());
}

// The record, taken out of the window's word: freed with the pointer returned.
template <typename T>
std::unique_ptr<T> TakeWindowRecord(HWND hwnd, LONG index) {
  std::unique_ptr<T> record(WindowRecord<T>(hwnd, index));
  WinSetWindowPtr(hwnd, index, nullptr);
  return record;
}

template <typename T>
void FreeWindowRecord(HWND hwnd, LONG index) {
  TakeWindowRecord<T>(hwnd, index);
}

}  // namespace pm
