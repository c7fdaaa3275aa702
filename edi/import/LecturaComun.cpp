/*
 * Holds the steps the format readers share, from working out which section an instruction belongs
 * to up to handing over a finished line. A reader fills a line's message data, adds its own values
 * and passes it on to be recorded; the message number joins the answer only if the recorder
 * accepts the line. Lines that cannot be recorded are told to the user by article code, message
 * and date. The progress display keeps one timer for the whole program, so successive files share
 * its pace.
 */
#include "edi/import/LecturaComun.h"

#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"

#include <QElapsedTimer>

namespace {

// The line as the user finds it in the file: its article code and date.
QString LineaNombrada(const TLineaProgramaEDI& L)
{
    // Takes the first code present: the customer's, then the EAN, then the firm's own.
    QString codigo = L.CodigoAlternativo;
    if (codigo.isEmpty())
        codigo = L.CodigoEAN.isEmpty() ? L.CodigoArticulo : L.CodigoEAN;
    QString r = QStringLiteral("La línea del artículo «") + codigo + u'»';
    if (!L.NumeroMensaje.isEmpty())
        r += QStringLiteral(" del mensaje ") + L.NumeroMensaje;
    if (L.FechaEntrega.isValid())
        r += QStringLiteral(" con fecha de entrega ") + L.FechaEntrega.toString(QStringLiteral("dd/MM/yyyy"));
    return r;
}

} // namespace

void AvisarLineaSinCantidad(const TLineaProgramaEDI& L)
{
    MensajeAviso(LineaNombrada(L)
                 + QStringLiteral(" no trae la cantidad que lee su configuración y no se ha grabado."));
}

QList<TSeccionEDI> SeccionesInstrucciones(const TInstruccionesEDI& Instrucciones)
{
    QList<TSeccionEDI> r;
    r.reserve(Instrucciones.Lineas.size());
    TSeccionEDI seccion = TSeccionEDI::Ninguna;
    for (const TLineaInstruccionEDI& ins : Instrucciones.Lineas) {
        if (ins.Tipo == TLineaInstruccionEDI::TTipo::Seccion)
            seccion = ins.Seccion;
        // One entry per instruction, section headings included, so an index into
        // Instrucciones.Lineas serves for this list too.
        r << seccion;
    }
    return r;
}

bool MapeaCampoEnSeccion(const TInstruccionesEDI& Instrucciones, TSeccionEDI Seccion,
                         const std::function<bool(const QString& Campo)>& EsCampo)
{
    const QList<TSeccionEDI> secciones = SeccionesInstrucciones(Instrucciones);
    for (qsizetype i = 0; i < Instrucciones.Lineas.size(); ++i) {
        const TLineaInstruccionEDI& l = Instrucciones.Lineas.at(i);
        // A mapping with an empty Valor reads nothing, so it must not make the readers warn of a
        // missing value.
        if (secciones.at(i) == Seccion && l.Tipo == TLineaInstruccionEDI::TTipo::Mapeo && !l.Valor.isEmpty()
            && EsCampo(l.Campo))
            return true;
    }
    return false;
}

void DatosMensajeLinea(TLineaProgramaEDI& L, const QString& NombreArchivo, const QString& CodigoCliente,
                       const QString& NumeroMensaje, const QDate& FechaMensaje, const QString& TipoMensaje)
{
    L.NombreArchivo = NombreArchivo;
    L.NumeroMensaje = NumeroMensaje;
    L.CodigoCliente = CodigoCliente;
    L.FechaMensaje = FechaMensaje;
    L.TipoMensaje = TipoMensaje;
}

void AvisarLineaSinFecha(const TLineaProgramaEDI& L)
{
    MensajeAviso(LineaNombrada(L)
                 + QStringLiteral(" no trae la fecha de entrega que lee su configuración y no se ha grabado."));
}

void RegistrarLineaLeida(IGrabadorProgramasEDI& Grabador, const TLineaProgramaEDI& L, QStringList& Numeros)
{
    // A line of a message whose number was not read has no schedule to go
    // to: told, never put under another message's.
    if (L.NumeroMensaje.isEmpty()) {
        MensajeAviso(LineaNombrada(L) + QStringLiteral(" no se ha grabado: su mensaje no trae número."));
        return;
    }
    // Only the last number is compared: lines of messages 100, 100, 200, 100 answer 100, 200, 100.
    if (Grabador.GrabarLinea(L) && (Numeros.isEmpty() || Numeros.last() != L.NumeroMensaje))
        Numeros << L.NumeroMensaje;
    // The window is redrawn at most ten times a second: a file of thousands
    // of lines would otherwise spend most of its time drawing what nobody
    // can read.
    static QElapsedTimer ultimo;
    // The timer is not valid before its first start, so the first line is shown at once.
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
    // Empty text, decimals such as "12,5" and numbers too large for an int all give 0, the same as
    // a real 0.
    return ok ? n : 0;
}

QString SinBlancosFinalesEDI(const QString& Texto)
{
    // Only spaces at the end are cut. A field of nothing but spaces becomes empty, which the X12
    // reader takes as not given.
    qsizetype n = Texto.size();
    while (n > 0 && Texto.at(n - 1) == u' ')
        --n;
    return Texto.left(n);
}

// The answer says whether Campo is one of these fields, not whether Valor could be read.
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
