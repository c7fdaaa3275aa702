#include "edi/import/LecturaComun.h"

#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"

#include <QElapsedTimer>

void RegistrarLineaLeida(IGrabadorProgramasEDI& Grabador, const TLineaProgramaEDI& L, QStringList& Numeros)
{
    if (Grabador.GrabarLinea(L) && (Numeros.isEmpty() || Numeros.last() != L.NumeroMensaje))
        Numeros << L.NumeroMensaje;
    // The window is redrawn at most ten times a second: a file of thousands
    // of lines would otherwise spend most of its time drawing what nobody
    // can read.
    static QElapsedTimer ultimo;
    if (ultimo.isValid() && ultimo.elapsed() < 100)
        return;
    ultimo.start();
    QString fecha;
    VariantASQL(QDateTime(L.FechaEntrega, QTime(0, 0)), QString(), fecha);
    MostrarMensajeProgreso(QString(), QString(),
                           QStringLiteral("Grabando linea de mensaje ") + L.NumeroMensaje + QStringLiteral(" - ")
                               + L.CodigoAlternativo + QStringLiteral(" - ") + QString::number(L.Cantidad)
                               + QStringLiteral(" - ") + fecha,
                           QString());
}

int EnteroEDI(const QString& Texto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString SinBlancosFinalesEDI(const QString& Texto)
{
    qsizetype n = Texto.size();
    while (n > 0 && Texto.at(n - 1) == u' ')
        --n;
    return Texto.left(n);
}

bool TUltimoAlbaranEDI::Leer(const QString& Campo, const QString& Valor)
{
    if (Campo == QLatin1String("UltimoAlbaran"))
        Numero = EnteroEDI(Valor);
    else if (Campo == QLatin1String("CantidadUltimoAlbaran"))
        Cantidad = TMDOdette::NumeroEDI(Valor);
    else if (Campo == QLatin1String("FechaUltimoAlbaran"))
        Fecha = TMDOdette::FechaCampoEDI(Valor);
    else
        return false;
    return true;
}
