// The selection of request-for-quotation lines for a supplier offer.
#include "purchasing/TfOPROISOL.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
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
{
    // F1: the help page the program's help map gives for the caption; every
    // key then goes on to the standard handler.
    OnKeyDown = [](fw::ui::TForm& Form, int& Key, Qt::KeyboardModifiers Shift) {
        if (Key == Qt::Key_F1 && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier)
            PuertaPantallas().MostrarAyuda(Form.Caption());
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->FormKeyDownStandard(&Form, Key, Shift);
    };
}
