// The options text and the result text of the statement services.
#include "data/TModuloDatos_Interno.h"

#include "data/TZRBQuery.h"
#include "helpers/Textos.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbError.h"
#include "platform/db/Identificadores.h"
#include "platform/format/Regional.h"

#include <QRegularExpression>

using fw::dataset::TFieldDef;
using fw::dataset::TFila;
using fw::db::TColumnKind;

namespace fw::moduloDatos {

namespace {

const QString kCRLFResultado = QStringLiteral("\r\n");

bool EsColumnaTexto(TColumnKind Tipo)
{
    return Tipo == TColumnKind::Text || Tipo == TColumnKind::Memo;
}

bool EsColumnaReal(TColumnKind Tipo)
{
    return Tipo == TColumnKind::Decimal || Tipo == TColumnKind::Float;
}

// PostgreSQL answers every unquoted column name in lower case; the name as
// the statement writes it is the one the program knows.
QString NombreSegunSentencia(const QString& Nombre, const QString& Sentencia)
{
    // A name with a capital in it already has its spelling and is returned untouched.
    if (Nombre.isEmpty() || Nombre != Nombre.toLower())
        return Nombre;
    // The look-arounds demand a whole word: for "codigo" in "SELECT CodigoPostal, Codigo FROM T"
    // the first is skipped and "Codigo" is returned. The first match in the text gives the
    // spelling; without one the name stays in lower case.
    const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_])") + QRegularExpression::escape(Nombre)
                                    + QStringLiteral("(?![A-Za-z0-9_])"),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(Sentencia);
    return m.hasMatch() ? m.captured(0) : Nombre;
}

// Turns one value into text. The order of the checks matters: null and the hidden rowguid come
// first, then the single column, which skips the number and line break changes made for rows of
// several columns.
QString TextoColumna(const QVariant& Valor, const TFieldDef& Campo, const TFormatoResultado& Formato,
                     bool VariasColumnas)
{
    if (Valor.isNull())
        return QString();
    if (Formato.ValorRowguidVacio && Campo.Name == QLatin1String("rowguid"))
        return QString();
    if (!VariasColumnas)
        return fw::dataset::TField::TextoDeValor(Valor, Campo.DataType);
    // The regional text is made first and its comma then replaced, so "12,5" leaves as "12.5".
    if (EsColumnaReal(Campo.DataType) && Formato.PuntoDecimal)
        return NumeroGeneralRegional(Valor.toDouble()).replace(QLatin1Char(','), QLatin1Char('.'));
    QString texto = fw::dataset::TField::TextoDeValor(Valor, Campo.DataType);
    // citext cannot tell a memo from a text column: with several columns
    // no text value keeps its line breaks.
    if (EsColumnaTexto(Campo.DataType))
        texto.replace(kCRLFResultado, Formato.DelimitadorMemo);
    return texto;
}

} // namespace

// Looks for the word anywhere in the options, in exact case. A longer word that contains it also
// counts as given, so a new option name must not contain an existing one.
bool OpcionDada(const QString& Opciones, const QString& Palabra)
{
    return Opciones.contains(Palabra, Qt::CaseSensitive);
}

// Options are separated by commas, which become line ends for ValorParametro:
// "FieldNamesON,DelimitadorStd=;" is read as two lines and gives ";". A value therefore cannot
// hold a comma.
QString ValorOpcion(const QString& Opciones, const QString& Nombre)
{
    QString lineas = Opciones;
    lineas.replace(QLatin1Char(','), QStringLiteral("\r\n"));
    QString valor;
    ValorParametro(Nombre, lineas, valor);
    return valor;
}

// Only a space ends the word, and its case is kept. The services compare it with "SELECT" and the
// like, so a statement must start with its verb in capitals, followed by a space.
QString PrimeraPalabra(const QString& Sentencia)
{
    const int blanco = Sentencia.indexOf(QLatin1Char(' '));
    return blanco < 0 ? Sentencia : Sentencia.left(blanco);
}

// "WHERE Fecha=NULL" becomes "WHERE Fecha IS NULL ". The text is replaced blindly, so it is only
// for statements that give rows: in an UPDATE, "SET Fecha=NULL" is an assignment and would be
// ruined.
QString SustituirComparacionesNULL(const QString& Sentencia, bool ForzarNULL)
{
    const QString esNulo = QStringLiteral(" IS NULL ");
    QString texto = Sentencia;
    texto.replace(QStringLiteral("=NULL"), esNulo);
    texto.replace(QStringLiteral("= NULL"), esNulo);
    if (ForzarNULL) {
        texto.replace(QStringLiteral(" = ''"), esNulo);
        texto.replace(QStringLiteral(" = \"\""), esNulo);
    }
    return texto;
}

// Goes from the most specific text to the most general: the system text of an engine error, the
// engine's own text, the data set's message, and what() for the rest.
QString MotivoExcepcion(const std::exception& e)
{
    if (const auto* b = dynamic_cast<const fw::db::TDbException*>(&e)) {
        const QString sistema = fw::db::TextoSistemaErrorMotor(b->Error);
        return sistema.isEmpty() ? b->Error.Text : sistema;
    }
    if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
        return d->Texto();
    return QString::fromLocal8Bit(e.what());
}

bool EsNombreCampoValido(const QString& Nombre)
{
    return fw::db::EsIdentificadorSQL(Nombre);
}

bool EsNombreTablaValido(const QString& Nombre)
{
    return fw::db::EsIdentificadorSQL(Nombre, 3);
}

TFormatoResultado FormatoDeOpciones(const QString& Opciones)
{
    TFormatoResultado f;
    // An empty value leaves the default delimiter, so columns are not run together by mistake.
    if (OpcionDada(Opciones, QStringLiteral("DelimitadorStd="))) {
        const QString d = ValorOpcion(Opciones, QStringLiteral("DelimitadorStd"));
        if (!d.isEmpty())
            f.Delimitador = d;
    }
    f.Cabecera = OpcionDada(Opciones, QStringLiteral("FieldNamesON"));
    f.SinRowguid = OpcionDada(Opciones, QStringLiteral("rowguidOFF"));
    f.FormatoINI = OpcionDada(Opciones, QStringLiteral("FormatoINI"));
    f.PuntoDecimal = OpcionDada(Opciones, QStringLiteral("PuntoDecimal"));
    // Only two members are taken from the ADO format. Copying it whole would lose the settings
    // read above and the default of ValorRowguidVacio, which that function turns off.
    const TFormatoResultado ado = FormatoDeOpcionesADO(Opciones);
    f.DelimitadorMemo = ado.DelimitadorMemo;
    f.ConservarUltimoCRLF = ado.ConservarUltimoCRLF;
    return f;
}

TFormatoResultado FormatoDeOpcionesADO(const QString& Opciones)
{
    TFormatoResultado f;
    f.ValorRowguidVacio = false;
    if (OpcionDada(Opciones, QStringLiteral("DelimitadorCRLFMemo="))) {
        const QString d = ValorOpcion(Opciones, QStringLiteral("DelimitadorCRLFMemo"));
        if (!d.isEmpty())
            f.DelimitadorMemo = d;
    }
    f.ConservarUltimoCRLF = OpcionDada(Opciones, QStringLiteral("NoEliminarUltimoCRLF"));
    return f;
}

// Needs an open query. It goes back to the first row, copies all rows out and leaves the query at
// its end; what the lists held before is dropped.
void LeerFilas(TZRBQuery& Query, QList<TFieldDef>& Campos, QList<TFila>& Filas)
{
    Campos.clear();
    Filas.clear();
    const QString sentencia = Query.SQLText();
    for (const fw::dataset::TField* campo : Query.Fields())
        Campos.append(TFieldDef{NombreSegunSentencia(campo->FieldName(), sentencia), campo->DataType(), campo->Size()});
    const int columnas = int(Campos.size());
    for (Query.First(); !Query.Eof(); Query.Next()) {
        TFila fila(columnas);
        for (int i = 0; i < columnas; ++i)
            fila[i] = Query.ValorCampo(i);
        Filas.append(std::move(fila));
    }
}

// Lays the rows out as text, one line per row. With "|" as delimiter, the rows (7, Ana) and (8,
// Luz) give "7|Ana", CR LF, "8|Luz". Without rows the text is empty, even when a header was asked
// for.
QString TextoResultado(const QList<TFieldDef>& Campos, const QList<TFila>& Filas, const TFormatoResultado& Formato,
                       const QString& Sentencia)
{
    if (Filas.isEmpty())
        return QString();
    const int columnas = int(Campos.size());
    // Under FormatoINI a single column is treated like several, so a line break inside its value
    // cannot split the "name=value" line.
    const bool varias = columnas > 1 || Formato.FormatoINI;
    const QString delimitador = Formato.FormatoINI ? QStringLiteral("·") : Formato.Delimitador;
    auto omitida = [&](int i) { return Formato.SinRowguid && Campos[i].Name == QLatin1String("rowguid"); };

    QString resultado;
    if (Formato.Cabecera) {
        for (int i = 0; i < columnas; ++i) {
            if (omitida(i))
                continue;
            // Rows of a procedure do not pass through LeerFilas, so their names get the
            // statement's spelling here; a name already restored comes back unchanged.
            resultado += NombreSegunSentencia(Campos[i].Name, Sentencia);
            if (i < columnas - 1)
                resultado += Formato.Delimitador;
        }
        resultado += kCRLFResultado;
    }
    for (const TFila& fila : Filas) {
        for (int i = 0; i < columnas; ++i) {
            if (omitida(i))
                continue;
            const QString texto = TextoColumna(fila.value(i), Campos[i], Formato, varias);
            if (Formato.FormatoINI)
                resultado += Campos[i].Name + QLatin1Char('=') + texto;
            else
                resultado += texto;
            if (i < columnas - 1)
                resultado += delimitador;
        }
        resultado += kCRLFResultado;
    }
    // Each row was closed with CR LF, so the last one is removed unless the options ask to keep
    // it.
    if (!Formato.ConservarUltimoCRLF)
        QuitarCRLFFinal(resultado, resultado);
    return resultado;
}

} // namespace fw::moduloDatos
