#ifndef PATCHWERK_SUPPORT_WIN32_STREAM_INTERFACE_H
#define PATCHWERK_SUPPORT_WIN32_STREAM_INTERFACE_H
// QueryInterface of an IStream of our own, which is nothing more.
#include <windows.h>
// After <windows.h>:
#include <objidl.h>

inline HRESULT queryStreamInterface(IStream* stream, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) ||
      IsEqualIID(iid, IID_IStream)) {
    *object = stream;
    stream->AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

#endif
