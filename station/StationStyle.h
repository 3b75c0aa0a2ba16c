#pragma once

class QApplication;

// The station's visual style "Light": the Fusion style with a light palette.
void ApplyLightStyle(QApplication& application);
