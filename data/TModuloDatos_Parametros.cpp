// The users' own SQL statements and standard texts: the parameter markers
// of a statement and their values bound to a query, the stored formats a
// user may use, and the standard texts of table TEXTO (templates filled in
// through the record editor).
//
// A marker is ":" followed by a type mark ("$" text, "#" number, "&" date,
// "*" text the caller writes into the statement), a name and optionally a
// default value in parentheses: ":$Cliente", ":&Desde(01/01/2024)".
#include "data/TModuloDatos.h"

#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/TZRBQuery.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"

#include <cmath>

namespace moduloDatosParametros {

struct TMarcador {
    int Posicion = 0; // of the ":"
    int Longitud = 0; // ":" and marker, default included
    QString Nombre; // mark and name
    QString Defecto; // "(…)" or empty
};

bool EsMarca(QChar c)
{
    return c == u'$' || c == u'#' || c == u'&' || c == u'*';
}

bool EsFinNombre(QChar c)
{
    return c.isSpace() || !(c.isLetterOrNumber() || c == u'_');
}

// The markers of a statement in order. The statement is read piece by piece
// between ":"; a piece that does not begin with a mark (a time literal such
// as '10:30') is passed over, and the reading ends at the first empty piece:
// the end of the text, or "::".
QList<TMarcador> MarcadoresSentencia(const QString& Sentencia)
{
    QList<TMarcador> marcadores;
    int inicio = 0; // of the current piece
    for (;;) {
        const int dosPuntos = Sentencia.indexOf(u':', inicio);
        const int finPieza = dosPuntos < 0 ? int(Sentencia.size()) : dosPuntos;
        if (finPieza == inicio)
            break; // an empty piece
        if (dosPuntos < 0)
            break;
        inicio = dosPuntos + 1;
        if (inicio >= Sentencia.size() || !EsMarca(Sentencia.at(inicio)))
            continue;
        TMarcador m;
        m.Posicion = dosPuntos;
        int fin = inicio + 1;
        while (fin < Sentencia.size() && !EsFinNombre(Sentencia.at(fin)))
            ++fin;
        m.Nombre = Sentencia.mid(inicio, fin - inicio);
        if (fin < Sentencia.size() && Sentencia.at(fin) == u'(') {
            int cierre = fin;
            while (cierre < Sentencia.size() && Sentencia.at(cierre) != u')' && !Sentencia.at(cierre).isSpace())
                ++cierre;
            const int hasta = cierre < Sentencia.size() && Sentencia.at(cierre) == u')' ? cierre + 1 : cierre;
            m.Defecto = Sentencia.mid(fin, hasta - fin);
            fin = hasta;
        }
        m.Longitud = fin - dosPuntos;
        marcadores << m;
    }
    return marcadores;
}

// The entries of the markers: a repeated one gets "_" and the number of
// entries before it minus one.
QStringList EntradasMarcadores(const QList<TMarcador>& Marcadores, bool ConDefecto)
{
    QStringList lista;
    for (const TMarcador& m : Marcadores) {
        const QString p = ConDefecto ? m.Nombre + m.Defecto : m.Nombre;
        if (lista.contains(p, Qt::CaseInsensitive))
            lista << p + QLatin1Char('_') + QString::number(lista.size() - 1);
        else
            lista << p;
    }
    return lista;
}

} // namespace moduloDatosParametros

using namespace moduloDatosParametros;

QString TModuloDatos::GetParametrosSentenciaSQL(const QString& SentenciaSQL, const QString& Opciones)
{
    const bool conDefecto = Opciones.contains(QLatin1String("ConValoresPorDefecto"));
    QString resultado;
    for (const QString& entrada : EntradasMarcadores(MarcadoresSentencia(SentenciaSQL), conDefecto))
        resultado += entrada + QStringLiteral("\r\n");
    return resultado;
}

// Each marker of the query's statement becomes a place holder and takes
// the value of its position: the values never reach the SQL text. The
// names of the parameters (the entries) are left in the query's property
// "NombresParametros". "*" markers are the caller's to write into the text
// and take no parameter.
void TModuloDatos::AsignaParametrosQuery(TZRBQuery* Query, const QString& Valores)
{
    AsignaParametrosQuery(Query, Valores, QString());
}

void TModuloDatos::AsignaParametrosQuery(TZRBQuery* Query, const QString& Valores, const QString& Opciones)
{
    const bool listas = Opciones.contains(QLatin1String("ListasComoParametros"));
    if (!Query)
        return;
    QString texto = Query->SQLText();
    const QList<TMarcador> marcadores = MarcadoresSentencia(texto);
    const QStringList entradas = EntradasMarcadores(marcadores, false);
    const QStringList valores = Valores.split(QLatin1Char('|'));

    QVariantList parametros;
    QStringList nombres;
    QString nuevo;
    int copiado = 0;
    for (int i = 0; i < marcadores.size(); ++i) {
        const TMarcador& m = marcadores.at(i);
        const QChar marca = m.Nombre.at(0);
        const QString v = valores.value(i);
        nuevo += texto.mid(copiado, m.Posicion - copiado);
        copiado = m.Posicion + m.Longitud;
        if (marca == u'*' && listas) {
            // A list of texts: one place holder per item, never pasted.
            QStringList items;
            for (const QString& item : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!item.trimmed().isEmpty())
                    items << item.trimmed();
            if (items.isEmpty())
                items << QStringLiteral(""); // an empty text, never NULL
            QStringList marcas;
            for (const QString& item : items) {
                marcas << QStringLiteral("?");
                parametros << item;
                nombres << entradas.at(i);
            }
            nuevo += marcas.join(QStringLiteral(", "));
            continue;
        }
        if (marca == u'*') {
            nuevo += QLatin1Char(':') + m.Nombre; // without its default
            continue;
        }
        nuevo += QLatin1Char('?');
        nombres << entradas.at(i);
        if (marca == u'$') {
            parametros << v;
        } else if (marca == u'#') {
            if (ValidarFloat(v, QString())) {
                const double numero = TextoAFloat(v, QString());
                if (numero == std::floor(numero) && std::fabs(numero) <= 2147483647.0)
                    parametros << QVariant(int(numero));
                else
                    parametros << QVariant(numero);
            } else {
                parametros << QVariant(TextoAFloat(v, QString()));
            }
        } else {
            QDate fecha;
            if (!fw::LeerFechaRegional(v.trimmed(), fecha) || !fecha.isValid())
                throw fw::dataset::TDataSetError(QStringLiteral("'") + v + QStringLiteral("' no es una fecha válida"));
            parametros << QVariant(QDateTime(fecha, QTime(0, 0)));
        }
    }
    nuevo += texto.mid(copiado);
    Query->SetSQLText(nuevo);
    Query->Params = parametros;
    Query->setProperty("NombresParametros", nombres);
}

// The profile whose rights a user has: the user's CodigoUsuarioPerfil, or
// the user itself.
QString TModuloDatos::PerfilUsuarioFormatos(const QString& CodUsuario)
{
    const QString perfil =
        EjecutarSentenciaSQLParametros(QStringLiteral("SELECT CodigoUsuarioPerfil FROM USUARIO WHERE Codigo = ?"),
                                       QStringLiteral("DatabaseGeneral"), QStringLiteral("Silenciosa"), {CodUsuario});
    return perfil.isEmpty() || EsFalloSentenciaSQL(perfil) ? CodUsuario : perfil;
}

QString TModuloDatos::GetFormatosPersonalizados(const QString& CodUsuario, const QString& Aplicacion,
                                                const QString& Tipo)
{
    const QString clase = Tipo == QLatin1String("ConsultasSQL") ? QStringLiteral("SQL") : Tipo;
    const std::unique_ptr<TZRBQuery> consulta = NuevaConsultaServicios();
    TZRBQuery& query = *consulta;
    query.SetSQLText(QStringLiteral("SELECT Descripcion, Instrucciones FROM FILTRO WHERE NombreTabla = ? "
                                    "ORDER BY Descripcion"));
    query.Params = {clase};
    if (!EjecutarQuery(&query, QString()))
        return QString(); // reported by the query service

    const bool todos = CodUsuario.isEmpty() && Aplicacion.isEmpty();
    const QStringList pedidas = Aplicacion.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QString perfil;
    QString resultado;
    for (query.First(); !query.Eof(); query.Next()) {
        const QString descripcion = query.FieldByName(QStringLiteral("Descripcion"))->AsString();
        if (todos) {
            resultado += descripcion + QStringLiteral("\r\n");
            continue;
        }
        const QString instrucciones = query.FieldByName(QStringLiteral("Instrucciones"))->AsString();
        QString contenedoras, autorizados;
        ValorParametro(QStringLiteral("AplicacionesContenedoras"), instrucciones, contenedoras);
        ValorParametro(QStringLiteral("UsuariosAutorizados"), instrucciones, autorizados);
        QStringList listaContenedoras, listaAutorizados;
        for (const QString& a : contenedoras.split(QLatin1Char(','), Qt::SkipEmptyParts))
            listaContenedoras << a.trimmed();
        for (const QString& u : autorizados.split(QLatin1Char(','), Qt::SkipEmptyParts))
            listaAutorizados << u.trimmed();
        for (const QString& pedida : pedidas) {
            if (!listaContenedoras.contains(pedida.trimmed(), Qt::CaseInsensitive))
                continue;
            if (!listaAutorizados.isEmpty() && perfil.isNull())
                perfil = PerfilUsuarioFormatos(CodUsuario);
            if (listaAutorizados.isEmpty() || listaAutorizados.contains(perfil, Qt::CaseInsensitive)) {
                resultado += descripcion + QStringLiteral("\r\n");
                break;
            }
        }
    }
    return resultado;
}

// A query of the services: owned by the owner of the data context's
// connection components, which it binds to by name.
std::unique_ptr<TZRBQuery> TModuloDatos::NuevaConsultaServicios()
{
    TContextoDatos* sc = ContextoDatos();
    return std::make_unique<TZRBQuery>(sc && sc->Propietario() ? sc->Propietario() : this);
}

// One column of TEXTO for a code, line breaks kept; the empty text when
// there is no such row or the reading fails (a failure is never taken for
// a text).
QString TModuloDatos::CampoTEXTO(const QString& Campo, const QString& Codigo)
{
    const std::unique_ptr<TZRBQuery> consulta = NuevaConsultaServicios();
    TZRBQuery& query = *consulta;
    query.SetSQLText(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM TEXTO WHERE Codigo = ?"));
    query.Params = {Codigo};
    if (!EjecutarQuery(&query, QStringLiteral("Open")))
        return QString();
    query.First();
    return query.Eof() ? QString() : query.Fields().value(0)->AsString();
}

QString TModuloDatos::GetTextoFromTEXTO(const QString& Codigo)
{
    auto textoDe = [this](const QString& codigo) {
        const QString tipo = CampoTEXTO(QStringLiteral("Tipo"), codigo);
        return tipo == QLatin1String("Plantilla") ? RellenarPlantillaTEXTO(codigo)
                                                  : CampoTEXTO(QStringLiteral("Texto"), codigo);
    };
    if (!Codigo.isEmpty() && !CampoTEXTO(QStringLiteral("Texto"), Codigo).isEmpty())
        return textoDe(Codigo);
    // No such text: the user looks for one in TEXTO.
    const QString elegido = PuertaPantallas().BuscarEnTablaConFiltroYDato(QStringLiteral("TEXTO"), Codigo);
    return elegido.isEmpty() ? QString() : textoDe(elegido);
}

// A template's lines begin with a label and ":"; the user fills in a value
// for every label in the record editor.
QString TModuloDatos::RellenarPlantillaTEXTO(const QString& Codigo)
{
    QString definiciones;
    QString datos;
    for (const QString& linea : LineasTexto(CampoTEXTO(QStringLiteral("Texto"), Codigo))) {
        const QString etiqueta = linea.section(QLatin1Char(':'), 0, 0);
        definiciones += etiqueta + QStringLiteral(",ftString,100;");
        datos += etiqueta + QStringLiteral("=\r\n");
    }
    const QString parametros = QStringLiteral("Titulo=") + CampoTEXTO(QStringLiteral("Descripcion"), Codigo)
                               + QStringLiteral("\r\nDefinicionCampos=") + definiciones
                               + QStringLiteral("\r\nOpciones=RespetarNombresCampos\r\n");
    // Without the editor the labels come back with nothing filled in.
    const QString respuesta = PuertaPantallas().MantenimientoRegistro(parametros, QString()).value_or(datos);
    QString resultado;
    for (QString linea : LineasTexto(respuesta)) {
        if (linea == QLatin1String("="))
            linea.clear();
        else if (const int igual = linea.indexOf(QLatin1Char('=')); igual >= 0)
            linea.replace(igual, 1, QStringLiteral(": "));
        resultado += linea + QStringLiteral("\r\n");
    }
    return resultado;
}
