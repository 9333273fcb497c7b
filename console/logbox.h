// The log box's lines on their way in. A class joining at once must not wait for the box to
// draw each of its lines: they are gathered, and go in together once the students have been
// answered, with the box's drawing held back while they do.
#pragma once

#include <vector>

#include "ui/comctrls.h"
#include "ui/forms.h"

namespace console {

class TLogBatch : public ui::TComponent {
    UI_CLASS()
public:
    TLogBatch(ui::TComponent* owner, ui::TRichEdit* box);

    // The line goes in from the message loop, after the messages waiting now.
    void Add(const ui::String& line);
    // The line goes in now, after those still waiting.
    void Append(const ui::String& line);
    // What waits goes in now.
    void Flush();
    bool Pending() const { return !lines_.empty(); }

private:
    void FlushSome();
    void InsertFirst(size_t count);
    void Insert(const ui::String& text);

    ui::TRichEdit* box_;
    ui::TTimer* timer_;
    std::vector<ui::String> lines_;
};

}  // namespace console
