#pragma once

// Lets the user interface process its pending events: between the blocks of an upload, while a folder
// tree is listed, and between the drop loop's polls.

// Processes what is pending and returns; throws SessionUnwind when a handler asked to abandon the
// session or to exit (and the caller is in the session's own flow).
void ProcessPendingEvents();

// The idle step of the drop loop: processes what is pending, or sleeps until the next event arrives,
// so an idle program uses no processor time.
void ProcessEventsOrWait();
