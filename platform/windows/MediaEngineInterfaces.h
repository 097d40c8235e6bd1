/*
 * Gives the compiler the vtable layouts, identifiers and event numbers needed to call an engine
 * that Windows itself implements. A caller creates the class factory by its CLSID, passes it an
 * attribute store holding the callback and the window, and receives an IMFMediaEngine;
 * QueryInterface on that leads to IMFMediaEngineEx. Calls go out through those interfaces and
 * events come back through IMFMediaEngineNotify. Calls are bound by slot position, so moving,
 * removing or retyping a method sends later calls to the wrong function without a compile error.
 */
#pragma once

// The parts of the Media Foundation media engine that the player uses. mingw-w64 ships no
// mfmediaengine.h, so they are declared here from the documented interface definitions, in
// vtable order: every method the player calls and every slot before it.

#include <windows.h>
#include <mfobjects.h>
#include <propidl.h>

// winbase.h makes GetCurrentTime() a macro for GetTickCount(); the engine has a method of that name.
#undef GetCurrentTime

namespace krd::mediaengine
{

// {b44392da-499b-446b-a4cb-005fead0e6d5}
const GUID CLSID_MFMediaEngineClassFactory = { 0xb44392da, 0x499b, 0x446b, { 0xa4, 0xcb, 0x00, 0x5f, 0xea, 0xd0, 0xe6, 0xd5 } };
// {4d645ace-26aa-4688-9be1-df3516990b93}
const GUID IID_IMFMediaEngineClassFactory = { 0x4d645ace, 0x26aa, 0x4688, { 0x9b, 0xe1, 0xdf, 0x35, 0x16, 0x99, 0x0b, 0x93 } };
// {98a1b0bb-03eb-4935-ae7c-93c1fa0e1c93}
const GUID IID_IMFMediaEngine = { 0x98a1b0bb, 0x03eb, 0x4935, { 0xae, 0x7c, 0x93, 0xc1, 0xfa, 0x0e, 0x1c, 0x93 } };
// {83015ead-b1e6-40d0-a98a-37145ffe1ad1}
const GUID IID_IMFMediaEngineEx = { 0x83015ead, 0xb1e6, 0x40d0, { 0xa9, 0x8a, 0x37, 0x14, 0x5f, 0xfe, 0x1a, 0xd1 } };
// {fee7c112-e776-42b5-9bbf-0048524e2bd5}
const GUID IID_IMFMediaEngineNotify = { 0xfee7c112, 0xe776, 0x42b5, { 0x9b, 0xbf, 0x00, 0x48, 0x52, 0x4e, 0x2b, 0xd5 } };

// Attribute keys of the engine's creation attributes.
// {c60381b8-83a4-41f8-a3d0-de05076849a9}
const GUID MF_MEDIA_ENGINE_CALLBACK = { 0xc60381b8, 0x83a4, 0x41f8, { 0xa3, 0xd0, 0xde, 0x05, 0x07, 0x68, 0x49, 0xa9 } };
// {d988879b-67c9-4d92-baa7-6eadd446039d}
const GUID MF_MEDIA_ENGINE_PLAYBACK_HWND = { 0xd988879b, 0x67c9, 0x4d92, { 0xba, 0xa7, 0x6e, 0xad, 0xd4, 0x46, 0x03, 0x9d } };

// Events of IMFMediaEngineNotify::EventNotify (MF_MEDIA_ENGINE_EVENT).
constexpr DWORD MF_MEDIA_ENGINE_EVENT_ERROR = 5;
constexpr DWORD MF_MEDIA_ENGINE_EVENT_LOADEDMETADATA = 10;

// Edges are fractions of the video frame, so 0, 0, 1, 1 is the whole picture whatever its size in
// pixels. The engine reads it through a pointer, so it must stay four consecutive floats in this
// order.
struct NormalizedRect
{
    float left, top, right, bottom;
};

// Only pointers to these three types pass through the slots, so incomplete types are enough to
// keep the layout right.
struct IMFMediaError;
struct IMFMediaTimeRange;
struct IMFMediaEngineSrcElements;

// The one interface here that the application implements and the engine calls.
struct IMFMediaEngineNotify : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE EventNotify (DWORD event, DWORD_PTR param1, DWORD param2) = 0;
};

// IUnknown fills slots 0 to 2, so GetError is slot 3 and SetSource slot 6. No virtual destructor
// may be added, since it would take up slots of its own; objects end through Release.
struct IMFMediaEngine : public IUnknown
{
    // As with other COM out parameters, the interface returned carries a reference that the caller
    // must release.
    virtual HRESULT STDMETHODCALLTYPE GetError (IMFMediaError** error) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetErrorCode (int error) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSourceElements (IMFMediaEngineSrcElements* elements) = 0;
    // The text must be a real BSTR, as SysAllocString makes it, because a BSTR has its length
    // stored in front of the characters.
    virtual HRESULT STDMETHODCALLTYPE SetSource (BSTR url) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentSource (BSTR* url) = 0;
    virtual USHORT STDMETHODCALLTYPE GetNetworkState() = 0;
    virtual int STDMETHODCALLTYPE GetPreload() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPreload (int preload) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBuffered (IMFMediaTimeRange** buffered) = 0;
    virtual HRESULT STDMETHODCALLTYPE Load() = 0;
    virtual HRESULT STDMETHODCALLTYPE CanPlayType (BSTR type, int* answer) = 0;
    virtual USHORT STDMETHODCALLTYPE GetReadyState() = 0;
    virtual BOOL STDMETHODCALLTYPE IsSeeking() = 0;
    // Positions and durations are seconds held in a double, here and in the setter.
    virtual double STDMETHODCALLTYPE GetCurrentTime() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCurrentTime (double seekTime) = 0;
    virtual double STDMETHODCALLTYPE GetStartTime() = 0;
    virtual double STDMETHODCALLTYPE GetDuration() = 0;
    virtual BOOL STDMETHODCALLTYPE IsPaused() = 0;
    virtual double STDMETHODCALLTYPE GetDefaultPlaybackRate() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDefaultPlaybackRate (double rate) = 0;
    virtual double STDMETHODCALLTYPE GetPlaybackRate() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPlaybackRate (double rate) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPlayed (IMFMediaTimeRange** played) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSeekable (IMFMediaTimeRange** seekable) = 0;
    virtual BOOL STDMETHODCALLTYPE IsEnded() = 0;
    virtual BOOL STDMETHODCALLTYPE GetAutoPlay() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAutoPlay (BOOL autoPlay) = 0;
    virtual BOOL STDMETHODCALLTYPE GetLoop() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLoop (BOOL loop) = 0;
    virtual HRESULT STDMETHODCALLTYPE Play() = 0;
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
    virtual BOOL STDMETHODCALLTYPE GetMuted() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMuted (BOOL muted) = 0;
    virtual double STDMETHODCALLTYPE GetVolume() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetVolume (double volume) = 0;
    virtual BOOL STDMETHODCALLTYPE HasVideo() = 0;
    virtual BOOL STDMETHODCALLTYPE HasAudio() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNativeVideoSize (DWORD* width, DWORD* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVideoAspectRatio (DWORD* width, DWORD* height) = 0;
    // Comes before the last Release: the engine holds the callback and the window, and this call
    // makes it stop working with them.
    virtual HRESULT STDMETHODCALLTYPE Shutdown() = 0;
    virtual HRESULT STDMETHODCALLTYPE TransferVideoFrame (IUnknown* surface, const NormalizedRect* source,
                                                          const RECT* destination, const MFARGB* border) = 0;
    // The last of 42 methods, at slot 44. It has to stay even where nobody calls it, because the
    // slots of IMFMediaEngineEx are counted on from here.
    virtual HRESULT STDMETHODCALLTYPE OnVideoStreamTick (LONGLONG* presentationTime) = 0;
};

// Continues the base's table: SetSourceFromByteStream is slot 45 and UpdateVideoStream slot 47.
// The first two hold the place of the third. The list can stop there because the application calls
// this interface but does not implement it.
struct IMFMediaEngineEx : public IMFMediaEngine
{
    virtual HRESULT STDMETHODCALLTYPE SetSourceFromByteStream (IMFByteStream* stream, BSTR url) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStatistics (int statistic, PROPVARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE UpdateVideoStream (const NormalizedRect* source, const RECT* destination,
                                                         const MFARGB* border) = 0;
};

struct IMFMediaEngineClassFactory : public IUnknown
{
    // On success the caller owns one reference to the engine. The attributes have to carry the
    // callback before this call, as the engine takes it from them.
    virtual HRESULT STDMETHODCALLTYPE CreateInstance (DWORD flags, IMFAttributes* attributes,
                                                      IMFMediaEngine** engine) = 0;
};

} // namespace krd::mediaengine
