// The print dialog of the document print engine.
#include "common/services/PuertaPantallasComunes.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

bool TPuertaPantallasComunes::DialogoImpresion(QPrinter& Impresora)
{
    QPrintDialog dialogo(&Impresora, QApplication::activeWindow());
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    return dialogo.exec() == QDialog::Accepted;
}
