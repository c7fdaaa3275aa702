// Small services that forms call: the warning paragraph of a record's
// notes, the look of an edit box that is switched on or off, the ruler of
// days, weeks and months over a date horizon, the screen resolution, an
// operator's attendance code and the progress window in the user's
// language.
#include "data/TModuloDatos.h"

#include "helpers/Fechas.h"
#include "helpers/Mensajes.h"
#include "helpers/Sistema.h"
#include "helpers/Textos.h"
#include "platform/dataset/ValoresCampo.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <cmath>

namespace moduloDatosNotas {

bool EsCabeceraAviso(const QString& Linea)
{
    // Matches the words anywhere in the line and with this exact case, so a header may have text
    // before it.
    return Linea.contains(QLatin1String("Aviso de")) || Linea.contains(QLatin1String("Observaciones de"));
}

void EscribirTexto(QPainter& Canvas, int X, int Y, const QString& Texto)
{
    // The point is the top left corner of the text, not its baseline. The size of the rectangle
    // does not limit the text, since clipping is off.
    Canvas.drawText(QRect(X, Y, 1000, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Texto);
}

} // namespace moduloDatosNotas

using namespace moduloDatosNotas;

// Takes the paragraph under the header Tipo, up to the next header. From "Aviso de Pedidos:",
// "Llamar antes", "Aviso de Facturas:", "Dos copias", the type "Aviso de Pedidos:" gives "Llamar
// antes". The header has to match a whole line; if none does, the text before the first header is
// returned.
QString TModuloDatos::ExtraerAviso(const QString& Tipo, const QString& TextoAviso)
{
    if (TextoAviso.trimmed().isEmpty())
        return QString();
    QStringList lineas = LineasTexto(TextoAviso);
    const qsizetype cabecera = lineas.indexOf(Tipo);
    // The header goes together with what precedes it; left in place, it would stop the loop below
    // at once and the result would be empty.
    if (cabecera >= 0)
        lineas.erase(lineas.begin(), lineas.begin() + cabecera + 1);
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (EsCabeceraAviso(lineas.at(i))) {
            lineas.erase(lineas.begin() + i, lineas.end());
            break;
        }
    }
    return lineas.join(QStringLiteral("\r\n")).trimmed();
}

void TModuloDatos::MostrarDetalle(const QString& Titulo, const QString& Texto, const QString& Opciones)
{
    // The detail viewer is a window above this layer; without one the text
    // goes to the message box, so it still reaches the user (and the
    // message list in batch runs).
    if (!PuertaPantallas().MostrarDetalle(Titulo, Texto, Opciones))
        MensajeInformacion(Texto);
}

// Shows the paragraph of one type, and nothing at all when it is empty. The detail viewer is tried
// first; if it does not take the text, the message service shows it with the title on a line of
// its own.
void TModuloDatos::MostrarAviso(const QString& Tipo, const QString& TextoAviso)
{
    const QString aviso = ExtraerAviso(Tipo, TextoAviso);
    if (aviso.isEmpty())
        return;
    QString titulo;
    QuitarFinal(Tipo, QStringLiteral(":"), titulo);
    if (PuertaPantallas().MostrarDetalle(titulo, aviso, QString()))
        return;
    // The service asks for a place to put the answer; an information message has none that matters
    // here.
    QString respuesta;
    fw::ui::TMessageService::Instance().Mensaje(QStringLiteral("I"), titulo + QStringLiteral(":\r\n") + aviso,
                                                respuesta, QString());
}

void TModuloDatos::CambiarEstadoDBEdit(QWidget* Sender, const QString& NuevoEstado)
{
    auto* edit = qobject_cast<QLineEdit*>(Sender); // the data-aware edit is one too
    if (!edit)
        return;
    const bool desactivar = NuevoEstado == QLatin1String("Desactivado");
    // A word other than the two known states leaves the box as it is.
    if (!desactivar && NuevoEstado != QLatin1String("Activado"))
        return;
    QPalette paleta = edit->palette();
    // The colour comes from the application's palette, not from the box, so switching on again
    // restores the normal background whatever the box had.
    paleta.setColor(QPalette::Base, QApplication::palette().color(desactivar ? QPalette::Button : QPalette::Base));
    edit->setPalette(paleta);
    edit->setReadOnly(desactivar);
    // The box stays enabled but read-only, and without focus neither Tab nor a click enters it;
    // StrongFocus gives both back.
    edit->setFocusPolicy(desactivar ? Qt::NoFocus : Qt::StrongFocus);
}

// Draws the ruler in layers chosen by words in Opciones: days, weeks, months and the present
// moment. For each unit "Cabecera" leaves out the lines and "Linea" leaves out the labels. The
// words are searched as plain text, so "Cabecera Dias" also contains "Dias" and switches the days
// on by itself.
void TModuloDatos::DibujaDatosDiasCanvas(QPainter* Canvas, const QRect& Rect, const QDateTime& FechaInicioHorizonte,
                                         const QDateTime& FechaFinalHorizonte, const QString& Opciones)
{
    if (!Canvas)
        return;
    // The rectangle's right and bottom edges are exclusive, as a width
    // counts them.
    const int izquierda = Rect.left();
    const int derecha = Rect.left() + Rect.width();
    const int arriba = Rect.top();
    const int abajo = Rect.top() + Rect.height();
    const long double inicio = fw::dataset::NumeroDeFechaHora(FechaInicioHorizonte);
    const long double fin = fw::dataset::NumeroDeFechaHora(FechaFinalHorizonte);
    // Both end days count, so the last one gets its full width: from the 1st to the 7th there are
    // 7 days. A result of zero or less has to leave here, before the division below.
    const long double dias = fin - inicio + 1;
    if (dias <= 0)
        return;
    // Pixels per day: 700 pixels over 7 days give 100, so the third day starts 200 pixels from the
    // left edge.
    const long double escala = (derecha - izquierda) / dias;
    // Halves go to the even pixel, as the rounding of the program's drawing.
    auto x = [&](long double d) { return izquierda + int(std::nearbyint(double((d - inicio) * escala))); };
    auto dada = [&](const char* Palabra) { return Opciones.contains(QLatin1String(Palabra)); };
    auto numeroDe = [](const QDate& Dia) { return fw::dataset::NumeroDeFechaHora(QDateTime(Dia, QTime(0, 0))); };
    const QDate primerDia = FechaInicioHorizonte.date();
    const QDate ultimoDia = FechaFinalHorizonte.date();

    // Fonts, pens and brushes change below; the restore at the end gives the painter back as it
    // came, so no return may be put between the two.
    Canvas->save();
    if (dada("Dias")) {
        QFont letra = Canvas->font();
        letra.setPointSize(6);
        for (QDate d = primerDia; d <= ultimoDia; d = d.addDays(1)) {
            const int xd = x(numeroDe(d));
            if (!dada("Cabecera Dias")) {
                Canvas->setPen(QColor(Qt::lightGray));
                // Day lines take the lower half, while those of weeks and months run the full
                // height.
                Canvas->drawLine(xd, (arriba + abajo) / 2, xd, abajo);
            }
            // With five pixels a day or fewer the initials would run into each other, so they are
            // left out.
            if (!dada("Linea Dias") && escala > 5) {
                QString nombre;
                NombreDiaSemana(d.dayOfWeek(), nombre);
                Canvas->setFont(letra);
                // Qt counts the days of the week from Monday as 1, so 7 is Sunday.
                Canvas->setPen(d.dayOfWeek() == 7 ? QColor(Qt::red) : QColor(Qt::gray));
                EscribirTexto(*Canvas, xd + 3, 4, nombre.left(1).toUpper());
            }
        }
    }
    if (dada("Semanas")) {
        QFont letra = Canvas->font();
        letra.setPointSize(8);
        letra.setBold(false);
        // Weeks are marked on Mondays, so a horizon that starts on a Wednesday gets its first mark
        // five days later.
        QDate lunes = primerDia;
        while (lunes.dayOfWeek() != 1)
            lunes = lunes.addDays(1);
        for (QDate w = lunes; w <= ultimoDia; w = w.addDays(7)) {
            const int xw = x(numeroDe(w));
            if (!dada("Cabecera Semanas")) {
                Canvas->setPen(QColor(Qt::lightGray));
                Canvas->drawLine(xw, arriba, xw, abajo);
            }
            if (!dada("Linea Semanas")) {
                Canvas->setFont(letra);
                Canvas->setPen(QColor(Qt::gray));
                // Qt gives the ISO week number, which matches the Mondays used here; the first
                // days of January may show 52 or 53.
                EscribirTexto(*Canvas, xw + 3, 0, QString::number(w.weekNumber()));
            }
        }
    }
    if (dada("Meses")) {
        QFont letra = Canvas->font();
        letra.setPointSize(8);
        letra.setBold(true);
        // The first mark is a first of the month inside the horizon: a start on 15 March gives 1
        // April, a start on 1 March stays. From day 1, adding months lands on day 1 again.
        QDate mes = primerDia.day() == 1 ? primerDia : QDate(primerDia.year(), primerDia.month(), 1).addMonths(1);
        for (; mes <= ultimoDia; mes = mes.addMonths(1)) {
            const int xm = x(numeroDe(mes));
            if (!dada("Cabecera Meses")) {
                Canvas->setBrush(Qt::white);
                Canvas->setPen(QColor(Qt::gray));
                Canvas->drawLine(xm, arriba, xm, abajo);
            }
            if (!dada("Linea Meses")) {
                QString nombre;
                NombreMes(mes.month(), nombre);
                Canvas->setFont(letra);
                Canvas->setPen(QColor(Qt::black));
                EscribirTexto(*Canvas, xm + 3, 0, nombre.left(3));
            }
        }
    }
    // Drawn last so that its line lies over the others, and placed by the current time as well as
    // the date.
    if (dada("Hoy")) {
        const int xh = x(fw::dataset::NumeroDeFechaHora(QDateTime::currentDateTime()));
        Canvas->setPen(QColor(Qt::magenta));
        Canvas->drawLine(xh, arriba, xh, abajo);
    }
    Canvas->restore();
}

int TModuloDatos::GetResolucionH()
{
    return ResolucionHorizontalPantalla();
}

int TModuloDatos::GetResolucionV()
{
    return ResolucionVerticalPantalla();
}

// Gives the operator's attendance code, or the operator's own code when the answer is empty, is
// not a whole number or is 0. Operator 25 with attendance code 1040 gives 1040; with none, 25.
int TModuloDatos::CodigoOperarioCalendarios(int CodigoOperario)
{
    const QString texto = EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT CodigoOperarioPresencia FROM PERSONAL WHERE CodigoOperario = ?"),
        QStringLiteral("Database"), QString(), {CodigoOperario});
    bool ok = false;
    const int presencia = texto.trimmed().toInt(&ok);
    return ok && presencia != 0 ? presencia : CodigoOperario;
}

// Translates the title and the fixed part of the message before passing them on.
// "Leyendo...P-12...fin" becomes the translation of "Leyendo", then "...P-12"; the second "..."
// and what follows are dropped.
void TModuloDatos::MensajeProgreso(const QString& Funcion, const QString& Titulo, const QString& Mensaje,
                                   const QString& Valor)
{
    const QString titulo = GetMsgIdioma(Titulo);
    QString mensaje;
    const int puntos = Mensaje.indexOf(QLatin1String("..."));
    if (puntos >= 0) {
        // What follows the first "..." is data (a code, a name): it stays as
        // it is, up to a second "..." when there is one.
        const QString resto = Mensaje.mid(puntos + 3);
        const int otros = resto.indexOf(QLatin1String("..."));
        mensaje = GetMsgIdioma(Mensaje.left(puntos)) + QStringLiteral("...") + (otros >= 0 ? resto.left(otros) : resto);
    } else {
        // Without "..." there is no data to keep apart, and the whole message is looked up for
        // translation.
        mensaje = GetMsgIdioma(Mensaje);
    }
    fw::ui::TMessageService::Instance().MensajeProgreso(Funcion, titulo, mensaje, Valor);
}
