#include "host/file_stream.h"

#include <new>

#include "support/win32/stream_interface.h"

FileStream* FileStream::open(HANDLE file) {
  FileStream* stream = new (std::nothrow) FileStream(file);
  if (!stream) CloseHandle(file);
  return stream;
}

FileStream::~FileStream() { close(); }

bool FileStream::close() {
  if (file_ != INVALID_HANDLE_VALUE) {
    if (!CloseHandle(file_) && error_ == 0) error_ = GetLastError();
    file_ = INVALID_HANDLE_VALUE;
  }
  return error_ == 0;
}

HRESULT FileStream::QueryInterface(REFIID iid, void** object) {
  return queryStreamInterface(this, iid, object);
}

ULONG FileStream::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG FileStream::Release() {
  LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT FileStream::Read(void* data, ULONG size, ULONG* done) {
  DWORD got = 0;
  BOOL ok = file_ != INVALID_HANDLE_VALUE && ReadFile(file_, data, size, &got, nullptr);
  if (done) *done = got;
  if (!ok) return STG_E_READFAULT;
  return got == size ? S_OK : S_FALSE;
}

HRESULT FileStream::Write(const void* data, ULONG size, ULONG* done) {
  DWORD put = 0;
  BOOL ok =
      file_ != INVALID_HANDLE_VALUE && WriteFile(file_, data, size, &put, nullptr) && put == size;
  if (done) *done = put;
  if (ok) return S_OK;
  if (error_ == 0) error_ = file_ == INVALID_HANDLE_VALUE ? ERROR_INVALID_HANDLE : GetLastError();
  if (error_ == 0) error_ = ERROR_WRITE_FAULT;
  return error_ == ERROR_DISK_FULL || error_ == ERROR_HANDLE_DISK_FULL ? STG_E_MEDIUMFULL
                                                                       : STG_E_WRITEFAULT;
}

HRESULT FileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) {
  static_assert(STREAM_SEEK_SET == FILE_BEGIN && STREAM_SEEK_CUR == FILE_CURRENT &&
                    STREAM_SEEK_END == FILE_END,
                "stream and file origins agree");
  if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
  LARGE_INTEGER now;
  if (!SetFilePointerEx(file_, move, &now, origin)) return STG_E_INVALIDPOINTER;
  if (at) at->QuadPart = static_cast<ULONGLONG>(now.QuadPart);
  return S_OK;
}

HRESULT FileStream::SetSize(ULARGE_INTEGER size) {
  LARGE_INTEGER zero = {}, now, end;
  end.QuadPart = static_cast<LONGLONG>(size.QuadPart);
  if (!SetFilePointerEx(file_, zero, &now, FILE_CURRENT)) return STG_E_INVALIDFUNCTION;
  bool ok = SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) && SetEndOfFile(file_);
  if (!ok && error_ == 0) error_ = GetLastError();
  SetFilePointerEx(file_, now, nullptr, FILE_BEGIN);
  return ok ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT FileStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) {
  return E_NOTIMPL;
}

HRESULT FileStream::Commit(DWORD) { return S_OK; }

HRESULT FileStream::Revert() { return E_NOTIMPL; }

HRESULT FileStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
  return STG_E_INVALIDFUNCTION;
}

HRESULT FileStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
  return STG_E_INVALIDFUNCTION;
}

HRESULT FileStream::Stat(STATSTG* stat, DWORD) {
  if (!stat) return STG_E_INVALIDPOINTER;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file_, &size)) return STG_E_ACCESSDENIED;
  *stat = STATSTG();
  stat->type = STGTY_STREAM;
  stat->cbSize.QuadPart = static_cast<ULONGLONG>(size.QuadPart);
  return S_OK;
}

HRESULT FileStream::Clone(IStream** copy) {
  if (copy) *copy = nullptr;
  return E_NOTIMPL;
}
