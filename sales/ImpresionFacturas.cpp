// The invoice listing's entries for the invoicing routines.
#include "sales/ImpresionFacturas.h"

TListadoFacturasEnlace& ListadoFacturasEnlace()
{
    static TListadoFacturasEnlace enlace;
    return enlace;
}
