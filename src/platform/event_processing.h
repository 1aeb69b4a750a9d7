#pragma once

// Lets the user interface process its pending events: between the blocks of an upload, while a folder
// tree is listed, and between the drop loop's polls.

// Processes what is pending and returns; throws SessionUnwind when a handler asked to abandon the
// session or to exit (and the caller is in the session's own flow).
void ProcessPendingEvents();

// The idle step of the drop loop: processes what is pending, or sleeps until the next event arrives,
// so an idle program uses no processor time.
void ProcessEventsOrWait();

// Between two blocks of an upload: lets the user interface run at a cost the transfer does not feel.
// Events already posted to the program (queued calls and the like) are delivered before every block.
// A whole pass of ProcessPendingEvents (input, timers, sockets, painting) runs when a frame interval
// has passed since the last one, so a click on Abort is handled within a frame, and the windows paint
// on the frame clock. When nothing is due it costs a clock read and a look at the posted events.
// Throws SessionUnwind as ProcessPendingEvents does, when a handler asked for it.
void ProcessEventsBetweenBlocks();
