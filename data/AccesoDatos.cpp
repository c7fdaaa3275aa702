/*
 * Helpers between the program's text conventions and the database: they run a query and flatten
 * its rows into text, read and edit "NAME=value" parameter lists, build and rewrite connection
 * strings, turn values into SQL literals and open connections. Parameters become a connection
 * string in CadenaConexionDeParams; ConsultaATexto can run a query through such a string, and
 * AbrirConexionDeCadena takes the database and password from one. The query helpers answer an
 * unusable connection with an empty text, while the opening helpers throw. The date format is the
 * only state kept between calls, and it is shared by the whole process.
 */
#include "data/AccesoDatos.h"

#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/ValoresCampo.h"
#include "platform/format/Regional.h"

#include <QCoreApplication>
#include <QObject>

#include <cmath>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString& FormatoFechaSQLProceso()
{
    static QString formato;
    return formato;
}

QString Entrecomillado(const QString& Texto)
{
    QString resultado;
    Entrecomillar(Texto, resultado);
    return resultado;
}

// Gives one line per row with the columns joined by "|": the rows (1, "A" CRLF "B") and (2, "C")
// become "1|A B" and "2|C". With a single column the value is added as it is, its line breaks
// included.
QString TextoConsulta(TZRBQuery& Consulta)
{
    QString resultado;
    Consulta.Open();
    const auto& campos = Consulta.Fields();
    while (!Consulta.Eof()) {
        if (campos.size() == 1) {
            resultado += campos.first()->AsString() + kCRLF;
        } else {
            QStringList textos;
            for (const fw::dataset::TField* campo : campos) {
                QString texto = campo->AsString();
                // A line break inside a value would cut the row in two; the
                // engines do not tell memo columns from short texts alike,
                // so every text column is treated as a memo would be.
                if (campo->DataType() == fw::db::TColumnKind::Memo || campo->DataType() == fw::db::TColumnKind::Text)
                    texto.replace(kCRLF, QStringLiteral(" "));
                textos << texto;
            }
            resultado += textos.join(QLatin1Char('|')) + kCRLF;
        }
        Consulta.Next();
    }
    // Every row adds its own line break, so the one after the last row is taken off.
    QString sinFinal;
    QuitarCRLFFinal(resultado, sinFinal);
    return sinFinal;
}

} // namespace

QString ExtraerDato(int Indice, const QString& Texto, const QString& Separador)
{
    QString r;
    ExtraerToken(Indice, Texto, Separador, r);
    return r;
}

// Only a name with exactly one dot loses its prefix: "dbo.Clientes" gives "Clientes", while
// "Ventas.dbo.Clientes", with two, comes back whole.
QString QuitarPrefijoEsquema(const QString& Nombre)
{
    if (ContarCaracter(QLatin1Char('.'), Nombre) != 1)
        return Nombre;
    return Nombre.mid(Nombre.indexOf(QLatin1Char('.')) + 1);
}

// A given connection wins and CadenaConexion is then ignored. A closed one is not opened: the
// result is empty, just as for a query without rows, so the caller cannot tell the two apart.
QString ConsultaATexto(const QString& SentenciaSQL, TZRBDatabase* Conexion, const QString& CadenaConexion)
{
    if (Conexion) {
        if (!Conexion->Connected())
            return QString();
        TZRBQuery consulta;
        consulta.SetConnection(Conexion);
        consulta.SQL = QStringList{SentenciaSQL};
        return TextoConsulta(consulta);
    }
    // The cast picks the other overload; a plain nullptr would fit both pointer types and not
    // compile.
    return ConsultaATexto(SentenciaSQL, static_cast<fw::db::TDbConnection*>(nullptr), CadenaConexion);
}

QString ConsultaATexto(const QString& SentenciaSQL, fw::db::TDbConnection* Conexion, const QString& CadenaConexion)
{
    TZRBQuery consulta;
    if (Conexion) {
        if (!Conexion->IsOpen())
            return QString();
        consulta.SetConexionDirecta(Conexion);
    } else {
        if (CadenaConexion.isEmpty())
            return QString();
        // The server is only a check that the string names one; the query receives the string
        // whole.
        QString servidor;
        TextoEntre(CadenaConexion, QStringLiteral("Data Source="), QStringLiteral(";"), servidor);
        if (servidor.isEmpty())
            return QString();
        consulta.SetConnectionString(CadenaConexion);
    }
    consulta.SQL = QStringList{SentenciaSQL};
    return TextoConsulta(consulta);
}

// Names are compared without regard to case and the first match wins. The value starts after the
// first "=", so "X=a=b" gives "a=b". A missing name and an empty value both give an empty text.
QString ValorEnParams(const QStringList& Params, const QString& Nombre)
{
    for (const QString& linea : Params) {
        const int igual = linea.indexOf(QLatin1Char('='));
        if (igual >= 0 && linea.left(igual).compare(Nombre, Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1);
    }
    return QString();
}

// Returns whether the list changed. An empty value removes the line, so no "NAME=" is written, and
// removing a name that is absent changes nothing. If a name is repeated, only its first line is
// touched, the same one ValorEnParams reads.
bool AsignarEnParams(QStringList& Params, const QString& Nombre, const QString& Valor)
{
    int indice = -1;
    for (int i = 0; i < Params.size(); ++i) {
        const QString& linea = Params.at(i);
        const int igual = linea.indexOf(QLatin1Char('='));
        if (igual >= 0 && linea.left(igual).compare(Nombre, Qt::CaseInsensitive) == 0) {
            indice = i;
            break;
        }
    }
    if (Valor.isEmpty()) {
        if (indice < 0)
            return false;
        Params.removeAt(indice);
        return true;
    }
    // The line is rewritten with the spelling of Nombre and compared exactly: setting "SERVER
    // NAME" to "A" over "server name=A" counts as a change.
    const QString linea = Nombre + QLatin1Char('=') + Valor;
    if (indice < 0)
        Params.append(linea);
    else if (Params.at(indice) == linea)
        return false;
    else
        Params[indice] = linea;
    return true;
}

QString CadenaConexionDeParams(const QStringList& Params)
{
    auto v = [&Params](const char* nombre) { return ValorEnParams(Params, QString::fromLatin1(nombre)); };
    QString proveedor = v("DRIVER NAME");
    if (proveedor.isEmpty())
        proveedor = QStringLiteral("SQLOLEDB");

    QString cadena;
    // Only the exact text "SI" chooses Windows authentication; anything else, a missing parameter
    // included, uses the user and password.
    if (v("AUTENTICACION WINDOWS") == QLatin1String("SI")) {
        cadena = QStringLiteral("Provider=") + proveedor
                 + QStringLiteral(";Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=")
                 + v("DATABASE NAME") + QStringLiteral(";Data Source=") + v("SERVER NAME")
                 + QStringLiteral(";Application Name=") + v("APPLICATION NAME");
    } else {
        cadena = QStringLiteral("Provider=") + proveedor + QStringLiteral(";Persist Security Info=False;User ID=")
                 + v("USER NAME") + QStringLiteral(";Password=") + v("PASSWORD")
                 + QStringLiteral(";Connect Timeout=0;Initial Catalog=") + v("DATABASE NAME")
                 + QStringLiteral(";Data Source=") + v("SERVER NAME") + QStringLiteral(";Application Name=")
                 + v("APPLICATION NAME");
    }
    // The compared name has 12 characters, so "MSOLEDBSQL19.1" also matches, while the shorter
    // "MSOLEDBSQL" does not.
    if (proveedor.left(12) == QLatin1String("MSOLEDBSQL19"))
        cadena += QStringLiteral(";Use Encryption for Data=Optional;DataTypeCompatibility=80;MARS Connection=True");
    return cadena;
}

// Whole numbers and booleans pass unchanged, characters become one-letter texts, and types not
// listed come back as they are.
QVariant VarRecAVariant(const QVariant& Elemento)
{
    switch (Elemento.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Elemento;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: {
        const char c = static_cast<char>(Elemento.value<char>());
        return QVariant(QString(QChar::fromLatin1(c)));
    }
    case QMetaType::QChar:
        return QVariant(QString(Elemento.toChar()));
    case QMetaType::Char16:
        return QVariant(QString(QChar(Elemento.value<char16_t>())));
    case QMetaType::Double:
    case QMetaType::Float: {
        // A floating point number is taken as a date and time and returned as regional text; it
        // stays a number only when it gives no valid date.
        const QDateTime fecha = fw::dataset::FechaHoraDeNumero(Elemento.toDouble());
        if (!fecha.isValid())
            return QVariant(Elemento.toDouble());
        return QVariant(fw::FechaHoraRegional(fecha));
    }
    case QMetaType::QString:
        return QVariant(Elemento.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = Elemento.toByteArray();
        // A null array becomes a null value; an empty one that is not null becomes an empty text.
        if (bytes.isNull())
            return QVariant();
        return QVariant(QString::fromLatin1(bytes));
    }
    default:
        return Elemento;
    }
}

QVariantList VarRecAVariant(const QVariantList& Elementos)
{
    QVariantList resultado;
    resultado.reserve(Elementos.size());
    for (const QVariant& e : Elementos)
        resultado.append(VarRecAVariant(e));
    return resultado;
}

// Type names must match exactly, in lower case; any other type is quoted as plain text.
QString ValorSQLSegunTipo(const QString& Valor, const QString& Tipo, const QString& NombreCampo)
{
    if (Tipo == QLatin1String("decimal")) {
        const double numero = TextoAFloatDef(Valor);
        if (numero == 0.0)
            return QStringLiteral("0");
        // Written without quotes and with a point whatever the regional settings: 1234.5 gives
        // 1234.500000.
        return QString::number(numero, 'f', 6);
    }
    if (Tipo == QLatin1String("int") || Tipo == QLatin1String("smallint")) {
        bool ok = false;
        // Text that is not a whole number within int's range counts as 0: "12.5" and "3000000000"
        // both do.
        int entero = Valor.trimmed().toInt(&ok);
        if (!ok)
            entero = 0;
        return Entrecomillado(QString::number(entero));
    }
    if (Tipo == QLatin1String("datetime")) {
        QDateTime fecha;
        if (!fw::LeerFechaHoraRegional(Valor, fecha))
            fecha = fw::FechaCero();
        // A field with "Hora" in its name keeps only the time, set on the zero date: 14:30 of any
        // day gives the zero date at 14:30:00.
        if (NombreCampo.contains(QLatin1String("Hora"), Qt::CaseInsensitive))
            fecha = QDateTime(fw::FechaCero().date(), fecha.time());
        return Entrecomillado(fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    return Entrecomillado(Valor);
}

QString FormatoFechaSQLActual()
{
    return FormatoFechaSQLProceso();
}

void SetFormatoFechaSQLActual(const QString& Formato)
{
    FormatoFechaSQLProceso() = Formato;
}

// Never returns nullptr: a failed opening throws. The server settings come from TZRBDatabase;
// Logica names the database, and Clave replaces the password only when it is not empty.
std::unique_ptr<fw::db::TDbConnection> AbrirConexionLogica(const QString& Logica, const QString& Clave)
{
    fw::db::TDbServerConfig configuracion = TZRBDatabase::ConfiguracionServidor();
    if (!Clave.isEmpty())
        configuracion.Password = Clave;
    auto conexion = std::make_unique<fw::db::TDbConnection>(configuracion, Logica);
    if (!conexion->Open()) {
        fw::db::TDbError error = conexion->LastError();
        // If the opening failed without leaving an error, one is filled in so that the exception
        // always carries a class.
        if (!error.IsError())
            error.Class = fw::db::TDbErrorClass::ConnectionFailed;
        throw fw::db::TDbException(error);
    }
    return conexion;
}

// Only the database and the password are read from the string; the server and the user are those
// of the configured server.
std::unique_ptr<fw::db::TDbConnection> AbrirConexionDeCadena(const QString& CadenaConexion)
{
    QString logica;
    TextoEntre(CadenaConexion, QStringLiteral("Initial Catalog="), QStringLiteral(";"), logica);
    QString clave;
    // The leading ";" means the password must follow another item, as it does in the strings of
    // CadenaConexionDeParams.
    TextoEntre(CadenaConexion, QStringLiteral(";Password="), QStringLiteral(";"), clave);

    return AbrirConexionLogica(logica, clave);
}

QString CadenaOtraBaseDatos(const QString& S, const QString& Nombre)
{
    const int catalogo = S.indexOf(QStringLiteral("Initial Catalog"));
    const QString antes = catalogo >= 0 ? S.left(catalogo) : QString();
    QString despues;
    // The marker leaves out the "=", which stays at the start of the text found; that is why
    // ";Data Source" is put back below without one.
    TextoEntre(S, QStringLiteral("Data Source"), QStringLiteral("Data Source"), despues);
    QString nombre = Nombre;
    nombre.remove(QLatin1Char('?'));
    return antes + QStringLiteral("Initial Catalog=") + nombre + QStringLiteral(";Data Source") + despues;
}
