#ifndef PATCHWERK_HOST_FILE_STREAM_H
#define PATCHWERK_HOST_FILE_STREAM_H
// An IStream over an open file, for GDI+ to decode from and encode into: no
// copy of the encoded file in memory, and a write that fails (a full disk) is
// remembered, whatever the encoder makes of it.
#include <windows.h>
// After <windows.h>:
#include <objidl.h>

class FileStream final : public IStream {
 public:
  // Takes the handle; it is closed by close() or with the last reference.
  static FileStream* open(HANDLE file);

  // Closes the file now (an encoder may still hold a reference). False when a
  // write or the closing failed; failedError() tells the system error.
  bool close();
  DWORD failedError() const { return error_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Read(void* data, ULONG size, ULONG* done) override;
  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* done) override;
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override;
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override;
  HRESULT STDMETHODCALLTYPE Revert() override;
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override;
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override;

 private:
  explicit FileStream(HANDLE file) : file_(file) {}
  ~FileStream();
  LONG refs_ = 1;
  HANDLE file_;
  DWORD error_ = 0;
};

#endif
