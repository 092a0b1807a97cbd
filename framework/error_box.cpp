#include "framework/error_box.h"
#include "platform/shell/message_box.h"
#include "platform/system/resources.h"
#include "platform/system/wide_format.h"

namespace {

std::u16string LoadText(HINSTANCE instance, UINT id)
{
    char16_t buffer[kErrorTextCapacity];
    int length = id ? LoadString(instance, id, buffer, int(kErrorTextCapacity)) : 0;
    return std::u16string(buffer, size_t(length > 0 ? length : 0));
}

}  // namespace

void ErrorBoxTexts(HINSTANCE instance, UINT captionId, UINT messageId, va_list arguments, std::u16string* text,
                   std::u16string* caption)
{
    std::u16string format = LoadText(instance, messageId);
    *text = FormatWideV(format.c_str(), arguments);
    if (text->size() >= kErrorTextCapacity)
        text->resize(kErrorTextCapacity - 1);
    *caption = LoadText(instance, captionId);
    if (caption->empty())
        *caption = LoadText(instance, kErrorCaptionStringId);
    if (caption->empty())
        *caption = u"ERROR";
}

int ErrorBox(HWND window, HINSTANCE instance, UINT style, UINT captionId, UINT messageId, ...)
{
    va_list arguments;
    va_start(arguments, messageId);
    std::u16string text, caption;
    ErrorBoxTexts(instance, captionId, messageId, arguments, &text, &caption);
    va_end(arguments);
    return MessageBox(window, text.c_str(), caption.c_str(), style);
}
