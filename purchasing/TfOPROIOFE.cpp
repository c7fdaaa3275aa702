// The selection of supplier-offer lines for a purchase order.
#include "purchasing/TfOPROIOFE.h"

#include "purchasing/TMDOfProveedor.h"

// Sets up the common line-selection window for supplier offers, and keeps the supplier and the
// import mode in static variables that callers read and change through references.
int& ProveedorInicialOfertas()
{
    static int proveedor = 0;
    return proveedor;
}

QString& ModalidadImportacionOfertas()
{
    static QString modalidad;
    return modalidad;
}

// The supplier goes in as a function, not as a number, so the base class gets the value current at
// the moment it asks.
TfOPROIOFE::TfOPROIOFE(QWidget* Parent)
    : TfSeleccionLineasDocumento({QStringLiteral("fOPROIOFE"), QStringLiteral("Seleccionar las Ofertas a Incorporar"),
                                  QStringLiteral("OFERTAP"), QStringLiteral("LOFERTAP"), QStringLiteral("NumeroOferta"),
                                  QStringLiteral("Núm.Oferta"), QStringLiteral("Ofertada"), QStringLiteral("Aceptada"),
                                  QStringLiteral("Selección de Ofertas"), QStringLiteral("Leyendo Oferta "),
                                  QStringLiteral("las ofertas"), [] { return ProveedorInicialOfertas(); },
                                  &TMDOfProveedor::CantidadPteRecibirOferta, &TMDOfProveedor::CantidadRecibidaOferta},
                                 Parent)
{ }
