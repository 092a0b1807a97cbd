#include "album/album_file.h"

#include "album/image_list.h"
#include "imaging/image_error.h"

int32_t OpenAlbum(ImageList& list, std::u16string_view path)
{
    list.albumPath = path;
    return IMGERR_NO_READER;
}
