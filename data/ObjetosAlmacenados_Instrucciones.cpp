// The Name=Value entries of a master's Instrucciones memo and the Word
// revision of a document header.
#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/ObjetosAlmacenados.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"
#include "platform/format/Regional.h"

#include <QFile>
#include <QSqlQuery>
#include <optional>

using fw::db::TColumnKind;
using fw::db::TDbConnection;

namespace objetosInstrucciones {

// The row of a master by its code: the key column and the code bound with
// the column's own type (an integer code as a number), or nothing when
// the table cannot be named in SQL or the code does not fit the column.
struct TFilaMaestro {
    // Enters the SQL text by concatenation, as does Campo, so it is filled only after the
    // identifier check; Clave is the part that travels as a bound value.
    QString Tabla;
    QString Campo;
    QVariant Clave;
};

// Both Instrucciones routines get their row here, and both give up quietly when it returns
// nothing. For example "PERSONAL" with code "7" becomes CodigoOperario = 7 if the catalog says the
// column is an integer, and CodigoOperario = '7' if it is text.
std::optional<TFilaMaestro> FilaMaestro(TDbConnection& C, const QString& NombreTabla, const QString& ClaveTabla)
{
    // Has to come before anything else, because the callers paste the name into their SELECT and
    // UPDATE unquoted.
    if (!fw::db::EsIdentificadorSQL(NombreTabla, 2))
        return std::nullopt;
    TFilaMaestro f;
    f.Tabla = NombreTabla;
    f.Campo = NombreTabla.compare(QLatin1String("PERSONAL"), Qt::CaseInsensitive) == 0
                  ? QStringLiteral("CodigoOperario")
                  : QStringLiteral("Codigo");
    // A two-part name such as "OTRA.CLIENTES" looks its columns up in the logical database OTRA; a
    // plain "CLIENTES" uses the logical database of the connection.
    const QStringList partes = NombreTabla.split(QLatin1Char('.'));
    const QString logica = partes.size() == 2 ? partes.first() : C.LogicalDatabase();
    // Stays Text when the catalog does not list the column, so the code is then bound exactly as
    // it came.
    TColumnKind tipo = TColumnKind::Text;
    for (const fw::db::TColumnInfo& col : C.TableCatalog(logica, partes.last()).Columns)
        if (col.Name.compare(f.Campo, Qt::CaseInsensitive) == 0)
            tipo = col.Kind;
    if (tipo == TColumnKind::Integer || tipo == TColumnKind::SmallInt || tipo == TColumnKind::BigInt) {
        bool ok = false;
        // Surrounding blanks are accepted (" 12 " gives 12), but "12A" or an empty code fails the
        // conversion and no row is looked for.
        const qlonglong n = ClaveTabla.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        f.Clave = n;
    } else {
        f.Clave = ClaveTabla;
    }
    return f;
}

// Text of one field as the Word opener gets it, used for header and line fields alike: numbers
// with decimals go through one fixed template, and a null or empty date becomes an empty text
// instead of a meaningless day.
QString TextoCampoWord(const fw::dataset::TField* Campo)
{
    switch (Campo->DataType()) {
    case TColumnKind::Float:
    case TColumnKind::Decimal:
        return fw::FormatearConPlantilla(Campo->AsFloat(), QStringLiteral("#,###.##"));
    case TColumnKind::DateTime:
        return Campo->IsNull() || fw::EsFechaVacia(Campo->AsDateTime()) ? QString() : Campo->AsString();
    default:
        return Campo->AsString();
    }
}

} // namespace objetosInstrucciones

using namespace objetosInstrucciones;

QString TObjetosAlmacenados::GetValorInstruccionTabla(const QString& NombreTabla, const QString& ClaveTabla,
                                                      const QString& NombreCampo)
{
    TDbConnection* c = Conexion();
    if (!c)
        return QString();
    const auto fila = FilaMaestro(*c, NombreTabla, ClaveTabla);
    if (!fila)
        return QString();
    // The memo is fetched whole and the entry searched in memory. A result without a value turns
    // into an empty text, so a missing row and an empty memo end the same way.
    const QVariant memo = c->Scalar(QStringLiteral("SELECT Instrucciones FROM ") + fila->Tabla
                                        + QStringLiteral(" WHERE ") + fila->Campo + QStringLiteral(" = ?"),
                                    {fila->Clave});
    QString resultado;
    ValorParametro(NombreCampo, memo.toString(), resultado);
    return resultado;
}

void TObjetosAlmacenados::SetValorInstruccionTabla(const QString& NombreTabla, const QString& ClaveTabla,
                                                   const QString& NombreCampo, const QString& Valor)
{
    TDbConnection* c = Conexion();
    if (!c)
        return;
    const auto fila = FilaMaestro(*c, NombreTabla, ClaveTabla);
    if (!fila)
        return;
    // The entry is only a line inside one column, so the whole memo must be read, edited and
    // written back; building it from the new entry alone would lose the others.
    QString memo = c->Scalar(QStringLiteral("SELECT Instrucciones FROM ") + fila->Tabla + QStringLiteral(" WHERE ")
                                 + fila->Campo + QStringLiteral(" = ?"),
                             {fila->Clave})
                       .toString();
    AsignarValorTexto(NombreCampo, Valor, memo);
    const fw::db::TDbResult r =
        c->Exec(QStringLiteral("UPDATE ") + fila->Tabla + QStringLiteral(" SET Instrucciones = ? WHERE ") + fila->Campo
                    + QStringLiteral(" = ?"),
                {memo, fila->Clave});
    if (!r.Ok())
        MensajeAviso(QStringLiteral("Error. No es posible ejecutar la sentencia SQL. Motivo: ") + r.Error.Text);
}

// Header fields give one "Name=value" line each; every row of the lines table gives a single line,
// such as "Linea=Codigo=A1|Cantidad=2|", with a bar after the last field too. The lines table may
// be null or closed, and then only the header is written.
QString TObjetosAlmacenados::ValoresDocumentoWord(fw::dataset::TDataSet* TablaCabecera,
                                                  fw::dataset::TDataSet* TablaLineas)
{
    QStringList lineas;
    for (const fw::dataset::TField* campo : TablaCabecera->Fields())
        lineas << campo->FieldName() + QLatin1Char('=') + TextoCampoWord(campo);
    if (TablaLineas && TablaLineas->Active()) {
        // The walk moves the cursor of a dataset that may be on screen: the place is remembered
        // and the controls are detached until it is restored.
        const fw::dataset::TBookmark marca = TablaLineas->GetBookmark();
        TablaLineas->DisableControls();
        TablaLineas->First();
        while (!TablaLineas->Eof()) {
            QString linea = QStringLiteral("Linea=");
            // CR LF separates the entries of the result, so a line break inside a value is turned
            // into "·" to keep each row on one line.
            for (const fw::dataset::TField* campo : TablaLineas->Fields())
                linea += campo->FieldName() + QLatin1Char('=')
                         + TextoCampoWord(campo).replace(QLatin1String("\r\n"), QStringLiteral("·")) + QLatin1Char('|');
            lineas << linea;
            TablaLineas->Next();
        }
        if (TablaLineas->BookmarkValid(marca))
            TablaLineas->GotoBookmark(marca);
        // Pairs with DisableControls above; the controls would stay detached without it.
        TablaLineas->EnableControls();
    }
    return lineas.join(QStringLiteral("\r\n"));
}

void TObjetosAlmacenados::CreacionRevisionDocumentoWord(TZRBTable* TablaCabecera, TZRBTable* TablaLineas)
{
    if (!TablaCabecera || !TablaCabecera->Active() || TablaCabecera->FieldCount() == 0)
        return;
    const QString tabla = fModulo.NombreTablaOriginal(TablaCabecera->TableName());
    const QString clave = TablaCabecera->Fields().first()->AsString();
    const QString kDocumento = QStringLiteral("DocumentoWord");
    // An empty path asks for a temporary file, which is the copy deleted at the end. An empty
    // answer leads to the template question.
    QString documento = GetArchivoEnBLOBTAB(tabla, clave, kDocumento, QString());
    // Stays empty for a document already stored: the opener gets field values only when the
    // document is new.
    QString valores;
    if (documento.isEmpty()) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("No existe un documento Word adjunto. ¿Desea adjuntar uno nuevo ahora a "
                                           "partir de una plantilla?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        QString plantilla;
        if (!PuertaPantallas().DialogoAbrirArchivo(
                nullptr, QStringLiteral("Buscar una plantilla de Word"),
                QStringLiteral("Archivos de Word 97-2003 (*.doc);;Archivos de Word 2007 (*.docx)"), plantilla)
            || plantilla.isEmpty())
            return;
        const bool docx = plantilla.contains(QLatin1String(".DOCX"), Qt::CaseInsensitive);
        documento = ConfiguracionPrograma().ArchivoTemporal(QStringLiteral("KV_"),
                                                            docx ? QStringLiteral(".DOCX") : QStringLiteral(".DOC"));
        if (documento.isEmpty())
            return;
        // QFile::copy refuses to overwrite, so a file already present under the temporary name
        // must go first.
        QFile::remove(documento);
        if (!QFile::copy(plantilla, documento)) {
            MensajeAviso(QStringLiteral("¡No ha sido posible copiar el archivo!. Motivo: ") + plantilla);
            return;
        }
        valores = ValoresDocumentoWord(TablaCabecera, TablaLineas);
    }
    // Shown only after the questions are over, so the early returns above have no progress window
    // to close.
    fModulo.MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Apertura de documento Word"),
                            QStringLiteral("Abriendo documento..."), QString());
    // The temporary copy and the progress window go whatever happens.
    struct TFinal {
        TModuloDatos& Modulo;
        QString Archivo;
        // Runs on every way out, including an exception from storing the file, and only after
        // SetArchivoEnBLOBTAB has read the temporary copy.
        ~TFinal()
        {
            QFile::remove(Archivo);
            Modulo.MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
        }
    } final{fModulo, documento};
    // The stored document is replaced only when the opener answers true; otherwise the one in
    // BLOBTAB stays as it was.
    if (PuertaPantallas().AbrirDocumentoWord(documento, valores))
        SetArchivoEnBLOBTAB(tabla, clave, kDocumento, QStringLiteral("DOC"), documento, QString(), QString());
}
