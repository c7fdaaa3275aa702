// The selection of request-for-quotation lines for a supplier offer.
#include "purchasing/TfOPROISOL.h"

#include "purchasing/TMDOfProveedor.h"

int& ProveedorImportacionSolicitudes()
{
    static int proveedor = 0;
    return proveedor;
}

QString& ModalidadImportacionSolicitudes()
{
    static QString modalidad;
    return modalidad;
}

TfOPROISOL::TfOPROISOL(QWidget* Parent)
    : TfSeleccionLineasDocumento(
        {QStringLiteral("fOPROISOL"), QStringLiteral("Seleccionar las Solicitudes a Incorporar"),
         QStringLiteral("SOLICTD"), QStringLiteral("LSOLICTD"), QStringLiteral("NumeroSolicitud"),
         QStringLiteral("Núm.Solicitud"), QStringLiteral("Pendiente"), QStringLiteral("Terminada"),
         QStringLiteral("Selección de Solicitudes"), QStringLiteral("Leyendo Solicitud "),
         QStringLiteral("las solicitudes"), [] { return ProveedorImportacionSolicitudes(); },
         &TMDOfProveedor::CantidadPteRecibirSolicitud, &TMDOfProveedor::CantidadRecibidaSolicitud},
        Parent)
{ }
