// Component types of the media folder that this folder's owner registers.
#pragma once

void RegisterMediaGameComponents();
