// The media-player control as its host reaches it: the class and interface identifiers, the
// positions of the methods in the control's interface and the events it raises.
#pragma once

#include "platform/com/com.h"

inline constexpr CLSID CLSID_MediaPlayer = {0x22D6F312, 0xB0F6, 0x11D0, {0x94, 0xAB, 0x00, 0x80, 0xC7, 0x4C, 0x7E, 0x95}};
inline constexpr IID IID_MediaPlayer = {0x136B66EC, 0xF30D, 0x46A8, {0x88, 0xDD, 0xF2, 0xD0, 0x55, 0x16, 0x3E, 0x49}};
inline constexpr IID IID_MediaPlayerEvents = {0xE17A7C5E, 0xCB17, 0x4379,
                                              {0xA4, 0x87, 0xC8, 0xAB, 0xC7, 0x6A, 0x65, 0x41}};

// Positions in the control's interface (0-2 are IUnknown's, 3-6 IDispatch's).
enum MediaPlayerMethod : int {
    MP_OPEN = 14,              // HRESULT (BSTR file or address)
    MP_SET_POSITION = 20,      // HRESULT (LONG milliseconds)
    MP_SHOW_CONTROLS = 24,     // HRESULT (VARIANT_BOOL): property setters
    MP_SHOW_STATUS_BAR = 26,
    MP_ENABLE_CONTEXT_MENU = 30,
    MP_SHOW_DISPLAY = 36,
    MP_AUTO_START = 38,
    MP_PICTURE_WIDTH = 69,     // HRESULT (LONG*)
    MP_PICTURE_HEIGHT = 70,    // HRESULT (LONG*)
    MP_PLAY = 121,             // HRESULT ()
    MP_STOP = 123,             // HRESULT ()
    MP_METHOD_COUNT = 124,
};

// Events, raised through the sink's Invoke.
enum MediaPlayerEvent : DISPID {
    MP_EVENT_PLAY_STATE = 17,   // one VARIANT_BOOL: still playing (false once the clip has ended)
    MP_EVENT_PICTURE_SIZE = 19,  // the picture size is known (or changed)
};

using MediaPlayerFlagFn = HRESULT (*)(IUnknown* control, VARIANT_BOOL value);
using MediaPlayerTextFn = HRESULT (*)(IUnknown* control, BSTR text);
using MediaPlayerLongFn = HRESULT (*)(IUnknown* control, LONG value);
using MediaPlayerSizeFn = HRESULT (*)(IUnknown* control, LONG* value);
using MediaPlayerActionFn = HRESULT (*)(IUnknown* control);

// The method at `position` of the control's interface.
template <typename Method>
Method MediaPlayerMethodAt(IUnknown* control, int position)
{
    return reinterpret_cast<Method>((*reinterpret_cast<void* const* const*>(control))[position]);
}
