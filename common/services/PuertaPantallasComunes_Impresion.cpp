// The print dialog of every printout: band reports, documents, texts.
#include "common/services/DocumentosOffice.h"
#include "common/services/PuertaPantallasComunes.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"

#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

bool TPuertaPantallasComunes::DialogoImpresion(QPrinter& Impresora, int Paginas)
{
    // Nobody to answer it: as cancelled.
    if (fw::ui::TMessageService::SinUsuario() && !fw::ui::TMessageService::Instance().EsperarRespuestaSinPantalla)
        return false;
    QPrintDialog dialogo(&Impresora, QApplication::activeWindow());
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange, Paginas > 0);
    if (Paginas > 0)
        dialogo.setMinMax(1, Paginas);
    return dialogo.exec() == QDialog::Accepted;
}

bool TPuertaPantallasComunes::AbrirDocumentoWord(const QString& PathDocumento, const QString& Valores)
{
    return DocumentosOffice::AbrirDocumentoWord(PathDocumento, Valores);
}

void TPuertaPantallasComunes::MostrarAyuda(const QString& TituloVentana)
{
    // Help pages are HTML files named by their number, as the main window's
    // help menu opens them; a caption the map does not hold opens page 0.
    bool numero = false;
    const TfGENEINIC* servicios = TfGENEINIC::Instancia();
    const int contexto = servicios ? servicios->GetEntradaRAVAVUMAP(TituloVentana).trimmed().toInt(&numero) : 0;
    PuertaPantallas().AbrirArchivo(ConfiguracionAplicacion().DirectorioAplicacion + QStringLiteral("ayuda/")
                                   + QString::number(numero ? contexto : 0) + QStringLiteral(".html"));
}
