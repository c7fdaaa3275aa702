#pragma once
// The routines of the carriers built into the module, one unit each; the
// module's carrier table takes them on first use.
#include "shipping/carriers/TMDServiciosWeb.h"

TRutinasTransportista RutinasDHLExpress();
TRutinasTransportista RutinasSEUR();
TRutinasTransportista RutinasSEURREST();
TRutinasTransportista RutinasUPS();
TRutinasTransportista RutinasSENDING();
TRutinasTransportista RutinasXPO();
TRutinasTransportista RutinasDHLParcel();
TRutinasTransportista RutinasLOGISTICA();
TRutinasTransportista RutinasMRW();
TRutinasTransportista RutinasTOURLINE();
TRutinasTransportista RutinasNACEX();
TRutinasTransportista RutinasASM();
TRutinasTransportista RutinasLANGARRI();
TRutinasTransportista RutinasDACHSER_SOAP();
TRutinasTransportista RutinasDACHSER();
TRutinasTransportista RutinasARGITRANSRDA();
