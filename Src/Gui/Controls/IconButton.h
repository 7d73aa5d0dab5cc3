// The small image buttons beside the query controls: their size is the image
// plus a pixel each side, but never smaller than GTK's own frame around an
// image needs (it draws no image into a smaller button); 18 x 18 without an
// image.
#pragma once

#include <wx/bmpbuttn.h>

inline void sizeIconButton(wxBitmapButton* button, const wxBitmap& image)
{
    wxSize size = image.IsOk() ? wxSize(image.GetWidth() + 2, image.GetHeight() + 2) : wxSize(18, 18);
    if (image.IsOk() && button->GetBitmapLabel().IsOk())
        size.IncTo(button->GetBestSize());
    button->SetMinSize(size);
    button->SetMaxSize(size);
}
