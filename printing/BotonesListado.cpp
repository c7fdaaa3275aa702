// The buttons row of the listing windows.
#include "printing/BotonesListado.h"

#include "platform/widgets/TForm.h"

#include <QBoxLayout>
#include <QPushButton>

TBotonesListado AgregarBotonesListado(fw::ui::TForm& Form, QBoxLayout& Fila, QWidget* Padre)
{
    TBotonesListado b;
    b.Listar = new QPushButton(QStringLiteral("&Listar"), Padre);
    b.Listar->setObjectName(QStringLiteral("pbListar"));
    b.Listar->setToolTip(QStringLiteral("Listar por impresora o visualizar en pantalla"));
    b.Salir = new QPushButton(QStringLiteral("&Salir"), Padre);
    b.Salir->setObjectName(QStringLiteral("pbSalir"));
    b.Salir->setToolTip(QStringLiteral("Salir sin listar"));
    // The stretch has to go in before the buttons: it takes the free width, so whatever Fila
    // already held stays at the left.
    Fila.addStretch(1);
    Fila.addWidget(b.Listar);
    Fila.addWidget(b.Salir);
    Form.ConectarBoton(b.Listar, QStringLiteral("pbListarClick"));
    Form.ConectarBoton(b.Salir, QStringLiteral("pbSalirClick"));
    // The struct carries plain pointers that are good only while the buttons live; it does not
    // delete them when it goes out of scope.
    return b;
}
