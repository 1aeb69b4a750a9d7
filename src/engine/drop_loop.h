#pragma once

// The spine of the program: takes each drop from the drop queue, builds its upload list and runs it as
// one session. Returns only when the program exits.
void RunDropLoop();
