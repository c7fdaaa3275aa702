// The users' and applications' choices of a stored report or statement.
#include "tools/EleccionesInformes.h"

#include "common/services/TfGENEINIC.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Textos.h"

namespace eleccionesInformes {

// Turns each "Codigo|Nombre" row into a line "codigo - nombre", with "*" in front when Actuales
// holds the code, and cuts each accepted line back at its first blank. A row "U1|Ventas" is
// offered as "U1 - Ventas" and, once chosen, adds "U1," to the result.
std::optional<QString> ElegirUsuariosAutorizados(const QStringList& Actuales, bool Ordenada)
{
    if (!ModuloDatos)
        return std::nullopt;
    const QString usuarios = ModuloDatos->EjecutarSentenciaSQL(
        QStringLiteral("SELECT Codigo, Nombre FROM USUARIO ORDER BY Codigo"), QStringLiteral("DatabaseGeneral"));
    // A failed query ends here, so that it is not offered as an empty list, whose acceptance would
    // lift the restriction.
    if (EsFalloSentenciaSQL(usuarios))
        return std::nullopt;
    QStringList ofrecidos;
    for (const QString& fila : LineasTexto(usuarios)) {
        const QString codigo = fila.section(QLatin1Char('|'), 0, 0);
        ofrecidos << (Actuales.contains(codigo) ? QStringLiteral("*") : QString()) + codigo + QStringLiteral(" - ")
                         + fila.section(QLatin1Char('|'), 1);
    }
    const QString elegidos = PuertaPantallas().SeleccionOpciones(
        QStringLiteral("Titulo=Seleccion de Usuarios\r\nFormato=0,0,300,0\r\nModo=Multiple\r\nOpciones=")
            + (Ordenada ? QStringLiteral("Ordenada,AccionCancelarON") : QStringLiteral("AccionCancelarON")),
        ofrecidos.join(QStringLiteral("\r\n")));
    // Cancelling keeps the list; an accepted empty choice lifts it.
    if (elegidos == QLatin1String("Cancelar"))
        return std::nullopt;
    QString valor;
    for (const QString& linea : LineasTexto(elegidos))
        valor += linea.section(QLatin1Char(' '), 0, 0) + QLatin1Char(',');
    return valor;
}

// Tries the 99 entries 100, 200 and so on up to 9900 and offers those that have a text. Without
// the service instance the dialog opens on an empty offer.
std::optional<QString> ElegirAplicacionesContenedoras(const QStringList& Actuales)
{
    QStringList ofrecidas;
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        for (int n = 100; n <= 9900; n += 100) {
            const QString entrada = servicios->GetEntradaRAVAVUMAP(QString::number(n));
            if (!entrada.isEmpty())
                ofrecidas << (Actuales.contains(entrada) ? QStringLiteral("*") : QString()) + entrada;
        }
    const QString elegidas = PuertaPantallas().SeleccionOpciones(
        QStringLiteral("Titulo=Seleccion de Aplicaciones Contenedoras\r\nFormato=0,0,300,0\r\nModo=Multiple\r\n"
                       "Opciones=Ordenada,AccionCancelarON"),
        ofrecidas.join(QStringLiteral("\r\n")));
    if (elegidas == QLatin1String("Cancelar"))
        return std::nullopt;
    // The whole line is kept, not its first word as for the users, because Actuales is compared
    // with whole entries when the marks are set. Two chosen lines A and B give "A,B,".
    QString valor;
    for (const QString& linea : LineasTexto(elegidas))
        valor += linea + QLatin1Char(',');
    return valor;
}

} // namespace eleccionesInformes
