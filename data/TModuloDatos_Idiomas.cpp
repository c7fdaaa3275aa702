// Messages by language: the program's texts are written in Spanish and
// shown in the language of the run by looking them up in TXIDIOMA of the
// general database, whole, as a template with variable parts, or word by
// word. A cache stands in front of the table.
//
// TXIDIOMA's text columns compare without regard to case on both engines
// (NOCASE on SQLite, citext on PostgreSQL), so the lookups need no
// collation clause of their own; accents are compared as written.
#include "data/TModuloDatos.h"

#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/widgets/MessageService.h"

#include <QHash>
#include <QList>

namespace moduloDatosIdiomas {

// The translations read so far, program-wide (they outlive the central data
// module). A line is found by the language and the source text, the text
// without regard to case: a text translated into one language is never
// served for another. Lines are kept in the order they came, so that the
// oldest go first when the cache is trimmed.
class TCacheTraducciones {
public:
    static QString Clave(const QString& Idioma, const QString& Texto)
    {
        return Idioma.toUpper() + QChar(0x1F) + Texto.toCaseFolded();
    }
    bool Contiene(const QString& Idioma, const QString& Texto) const { return valores_.contains(Clave(Idioma, Texto)); }
    QString Valor(const QString& Idioma, const QString& Texto) const
    {
        return valores_.value(Clave(Idioma, Texto)).second;
    }
    // True when Texto is itself a translation held for that language.
    bool EsTraduccion(const QString& Idioma, const QString& Texto) const
    {
        return traducciones_.value(Idioma.toUpper() + QChar(0x1F) + Texto) > 0;
    }
    void Anadir(const QString& Idioma, const QString& Texto, const QString& Traduccion, bool Recortar)
    {
        const QString clave = Clave(Idioma, Texto);
        auto it = valores_.find(clave);
        if (it != valores_.end()) {
            Olvidar(Idioma, it->second);
            it->second = Traduccion;
        } else {
            valores_.insert(clave, {Idioma, Traduccion});
            orden_.append(clave);
        }
        traducciones_[Idioma.toUpper() + QChar(0x1F) + Traduccion] += 1;
        if (Recortar && orden_.size() > TModuloDatos::MaximoCacheTraducciones) {
            const int quitar = TModuloDatos::LineasRecorteCacheTraducciones;
            for (int i = 0; i < quitar && i < orden_.size(); ++i) {
                const auto v = valores_.take(orden_.at(i));
                Olvidar(v.first, v.second);
            }
            orden_.erase(orden_.begin(), orden_.begin() + qMin(quitar, int(orden_.size())));
        }
    }
    int Lineas() const { return int(orden_.size()); }
    void Vaciar()
    {
        valores_.clear();
        orden_.clear();
        traducciones_.clear();
    }

private:
    void Olvidar(const QString& Idioma, const QString& Traduccion)
    {
        const QString clave = Idioma.toUpper() + QChar(0x1F) + Traduccion;
        if (--traducciones_[clave] <= 0)
            traducciones_.remove(clave);
    }

    QHash<QString, QPair<QString, QString>> valores_; // language and translation by key
    QList<QString> orden_;
    QHash<QString, int> traducciones_;
};

TCacheTraducciones& Cache()
{
    static TCacheTraducciones cache;
    return cache;
}

// The module whose services the message box translates through, and the
// guard that keeps a message raised while translating from translating
// again.
TModuloDatos* traductorMensajes = nullptr;
bool traduciendoMensaje = false;

// Tokens of a text: cut at every blank, each "." a token of its own.
QStringList TokensTraduccion(const QString& Texto)
{
    QString t = Texto;
    t.replace(QLatin1Char('.'), QStringLiteral(" . "));
    return t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The tokens joined with blanks, each lone "." joined again to both
// neighbours.
QString UnirTokensTraduccion(const QStringList& Tokens)
{
    QString resultado;
    bool pegar = true;
    for (const QString& token : Tokens) {
        if (token == QLatin1String(".")) {
            resultado += token;
            pegar = true;
            continue;
        }
        if (!pegar)
            resultado += QLatin1Char(' ');
        resultado += token;
        pegar = false;
    }
    while (resultado.endsWith(QLatin1Char(' ')))
        resultado.chop(1);
    return resultado;
}

bool ConexionGeneralActiva()
{
    TContextoDatos* sc = ContextoDatos();
    return sc && sc->DatabaseGeneral() && sc->DatabaseGeneral()->Connected();
}

} // namespace moduloDatosIdiomas

using namespace moduloDatosIdiomas;

// One column of the first row of a statement on the general connection;
// the empty text when there is none or the statement fails. A failure is
// never taken for a translation, and it stays silent: it would otherwise
// be raised again by every message the program shows.
QString TModuloDatos::LeerTXIDIOMA(const QString& SentenciaSQL, const QVariantList& Parametros)
{
    const std::unique_ptr<TZRBQuery> consulta = NuevaConsultaServicios();
    TZRBQuery& query = *consulta;
    query.SetDatabaseName(QStringLiteral("DatabaseGeneral"));
    query.SetSQLText(SentenciaSQL);
    query.Params = Parametros;
    if (!EjecutarQuery(&query, QStringLiteral("Open,Silencio")))
        return QString();
    query.First();
    return query.Eof() ? QString() : query.Fields().value(0)->AsString();
}

QString TModuloDatos::BuscarTraduccion(const QString& Texto, const QString& Idioma, const QString& Opciones)
{
    if (Texto.isEmpty())
        return QString();
    TCacheTraducciones& cache = Cache();
    if (cache.Contiene(Idioma, Texto)) {
        if (!fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("BuscarEnBD")))
            return cache.Valor(Idioma, Texto);
    } else if (cache.EsTraduccion(Idioma, Texto)) {
        return Texto;
    }
    const QString traduccion =
        LeerTXIDIOMA(QStringLiteral("SELECT Texto FROM TXIDIOMA WHERE Idioma = ? AND ClaveTexto = ? "
                                    "ORDER BY ClaveTexto LIMIT 1"),
                     {Idioma, Texto});
    if (!traduccion.isEmpty())
        cache.Anadir(Idioma, Texto, traduccion, true);
    return traduccion;
}

QString TModuloDatos::TraducirPlantilla(const QString& Texto, const QString& Idioma)
{
    const QStringList tokens = TokensTraduccion(Texto);
    // The key that the most words of the text lead to: each word narrows
    // the search while some key still matches.
    QString condiciones;
    QVariantList valores{Idioma};
    QString clave;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString& k = tokens.at(i);
        const QString patron = i == 0                   ? k + QLatin1Char('%')
                               : i == tokens.size() - 1 ? QLatin1Char('%') + k
                                                        : QLatin1Char('%') + k + QLatin1Char('%');
        QVariantList prueba = valores;
        prueba << patron;
        const QString encontrada =
            LeerTXIDIOMA(QStringLiteral("SELECT ClaveTexto FROM TXIDIOMA WHERE Idioma = ?") + condiciones
                             + QStringLiteral(" AND ClaveTexto LIKE ? ORDER BY ClaveTexto LIMIT 1"),
                         prueba);
        if (encontrada.isEmpty())
            continue;
        condiciones += QStringLiteral(" AND ClaveTexto LIKE ?");
        valores = prueba;
        clave = encontrada;
    }
    if (!clave.contains(QLatin1String("\\X")))
        return QString();

    // Words of the text that the key holds as they are; the rest are the
    // variable parts, in runs between them.
    const QStringList tokensClave = TokensTraduccion(clave);
    QList<bool> claveUsada(tokensClave.size(), false);
    QList<bool> emparejado(tokens.size(), false);
    for (int i = 0; i < tokens.size(); ++i) {
        for (int j = 0; j < tokensClave.size(); ++j) {
            if (!claveUsada[j] && tokensClave[j] == tokens[i]) {
                claveUsada[j] = emparejado[i] = true;
                break;
            }
        }
    }
    QStringList partes;
    QStringList tramo;
    auto cerrarTramo = [&] {
        const QString parte = tramo.join(QLatin1Char(' ')).trimmed();
        if (!parte.isEmpty())
            partes << parte;
        tramo.clear();
    };
    for (int i = 0; i < tokens.size(); ++i) {
        if (emparejado[i])
            cerrarTramo();
        else
            tramo << tokens[i];
    }
    cerrarTramo();
    for (QString& parte : partes) {
        if (ValidarEntero(parte, QString()) || ValidarFecha(parte, QString()) || parte == Texto)
            continue;
        parte = GetMsgIdiomaRecursivo(parte, QString(), Idioma, QString());
    }

    QString traduccion = LeerTXIDIOMA(
        QStringLiteral("SELECT Texto FROM TXIDIOMA WHERE Idioma = ? AND ClaveTexto = ? ORDER BY ClaveTexto LIMIT 1"),
        {Idioma, clave});
    if (traduccion.isEmpty())
        return QString();
    traduccion.replace(QStringLiteral("\\ X"), QStringLiteral("\\X"));
    QStringList tokensTraduccion = TokensTraduccion(traduccion);
    for (int n = 0; n < partes.size(); ++n) {
        const QString marca = QStringLiteral("\\X") + QString::number(n + 1);
        for (QString& token : tokensTraduccion) {
            if (token.contains(marca)) {
                token = partes.at(n);
                break;
            }
        }
    }
    return UnirTokensTraduccion(tokensTraduccion);
}

QString TModuloDatos::GetMsgIdiomaRecursivo(const QString& ClaveTexto, const QString& Valores, const QString& Idioma,
                                            const QString& Opciones)
{
    QString resultado = ClaveTexto;
    if (ClaveTexto.isEmpty() || ClaveTexto.startsWith(QLatin1String("QR")) || ClaveTexto.startsWith(QLatin1String("LB"))
        || !ConexionGeneralActiva())
        return resultado;
    const QString idioma = Idioma.isEmpty() ? ConfiguracionPrograma().IdiomaActual() : Idioma;

    if (!idioma.isEmpty()) {
        QString texto = ClaveTexto;
        texto.remove(QLatin1Char('&'));
        texto = texto.trimmed();
        if (texto.size() < 2)
            return ClaveTexto;
        resultado = BuscarTraduccion(texto, idioma, Opciones);
        if (resultado.isEmpty())
            resultado = TraducirPlantilla(texto, idioma);
        if (resultado.isEmpty()) {
            QStringList piezas;
            for (const QString& palabra : texto.split(QLatin1Char(' '))) {
                const QString t = BuscarTraduccion(palabra, idioma, Opciones);
                piezas << (t.isEmpty() ? palabra : t.left(palabra.size()));
            }
            resultado = piezas.join(QLatin1Char(' '));
        }
        if (resultado.isEmpty())
            resultado = texto;
    }

    // The values go in after the translation, themselves translated when
    // the run has a language.
    for (const QString& linea : LineasTexto(Valores)) {
        const int igual = linea.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        const QString nombre = linea.left(igual);
        const QString valor = linea.mid(igual + 1);
        const QString traducido = idioma.isEmpty() ? QString() : BuscarTraduccion(valor, idioma, Opciones);
        resultado.replace(QLatin1Char('$') + nombre, traducido.isEmpty() ? valor : traducido);
    }
    return resultado;
}

QString TModuloDatos::GetMsgIdioma(const QString& ClaveTexto, const QString& Valores, const QString& Idioma)
{
    const QString resultado = GetMsgIdiomaRecursivo(ClaveTexto, Valores, Idioma, QString());
    // A text without translation is remembered as its own, so that the
    // table is not read again for it (in the language it was looked up in).
    const QString idioma = Idioma.isEmpty() ? ConfiguracionPrograma().IdiomaActual() : Idioma;
    if (!resultado.isEmpty() && resultado == ClaveTexto && !idioma.isEmpty() && ConexionGeneralActiva()
        && !Cache().Contiene(idioma, ClaveTexto))
        Cache().Anadir(idioma, ClaveTexto, ClaveTexto, false);
    return resultado;
}

QString TModuloDatos::GetCamposIdioma(const QString& Campos, const QString& Idioma)
{
    QStringList resultado;
    for (const QString& campo : Campos.split(QLatin1Char(';')))
        resultado << GetMsgIdioma(campo, QString(), Idioma);
    const QString unido = resultado.join(QLatin1Char(';'));
    return unido.isEmpty() ? Campos : unido;
}

int TModuloDatos::LineasCacheTraducciones()
{
    return Cache().Lineas();
}

void TModuloDatos::VaciarCacheTraducciones()
{
    Cache().Vaciar();
}

void TModuloDatos::GuardarEnCacheTraducciones(const QString& Idioma, const QString& Texto, const QString& Traduccion)
{
    Cache().Anadir(Idioma, Texto, Traduccion, true);
}

void TModuloDatos::InstalarTraduccionMensajes()
{
    traductorMensajes = this;
    fw::ui::TMessageService::Instance().Traducir = [](const QString& Texto) -> QString {
        if (!traductorMensajes || traduciendoMensaje || ConfiguracionPrograma().IdiomaActual().isEmpty())
            return Texto;
        traduciendoMensaje = true;
        struct TFin {
            ~TFin() { traduciendoMensaje = false; }
        } fin;
        return traductorMensajes->GetMsgIdioma(Texto);
    };
}

void TModuloDatos::RetirarTraduccionMensajes()
{
    if (traductorMensajes != this)
        return;
    traductorMensajes = nullptr;
    fw::ui::TMessageService::Instance().Traducir = nullptr;
}
