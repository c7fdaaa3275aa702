// Where a record stands: its key text, a mark of range and row that a
// keyed table comes back to, the last row of a document, the fields of an
// index read from the catalog, the user's search index for a table and the
// search table of each free-text control.
#include "data/TModuloDatos.h"

#include "data/ConfiguracionPrograma.h"
#include "data/SeparadoresClave.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "data/TZRBTable_Interno.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "platform/widgets/ManejoExcepciones.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

using fw::dataset::TField;
using fw::db::TColumnKind;
using fw::db::TDbConnection;

namespace moduloDatosPosiciones {

// Catalog answers kept while the module is active, one line each:
// connection, table and index, then the field list.
constexpr int MaximoCatalogoPosiciones = 2000;
const QString kMarcaCatalogoPosiciones = QStringLiteral("#INDICE\t");

// The logical database and bare name of a table name as the catalog wants
// them: "BASE.TABLA" (or "BASE.dbo.TABLA") in BASE, otherwise in Defecto.
void PartesTablaCatalogo(const QString& Nombre, const QString& Defecto, QString& Logica, QString& Tabla)
{
    QString n = Nombre;
    n.remove(QStringLiteral("dbo."), Qt::CaseInsensitive);
    const QStringList partes = n.split(QLatin1Char('.'));
    Tabla = partes.last();
    Logica = partes.size() >= 2 ? partes.first() : Defecto;
}

// The values of a key text for the named fields of T, a value never cut
// at a ";" of its own where the fields can tell (SeparadoresClave.h).
QStringList TextosClaveTabla(const TZRBTable& T, const QStringList& Campos, const QString& Texto)
{
    QList<TColumnKind> tipos;
    for (const QString& c : Campos) {
        const TField* f = T.FindField(c);
        tipos << (f ? f->DataType() : TColumnKind::Unknown);
    }
    return fw::separadoresClave::ValoresClave(Texto, tipos);
}

// The key text of the rows of the current index: values followed by ";".
QString TextoIndiceFila(TZRBTable& T, const QStringList& Campos)
{
    QString r;
    for (const QString& c : Campos)
        r += TModuloDatos::TextoCampoClave(T.FieldByName(c)) + QLatin1Char(';');
    return r;
}

QVariant ValorNativo(const TField* Campo)
{
    if (Campo->IsNull())
        return QVariant();
    if (Campo->DataType() == TColumnKind::DateTime)
        return Campo->AsDateTime();
    return Campo->Value();
}

} // namespace moduloDatosPosiciones

using namespace moduloDatosPosiciones;

// ------------------------------------------------------------ key texts

bool TModuloDatos::EsCampoHoraDelDia(const TField* Campo)
{
    if (!Campo)
        return false;
    return (Campo->DataType() == TColumnKind::DateTime || Campo->DataType() == TColumnKind::Time)
           && Campo->FieldName().toUpper().contains(QStringLiteral("HORA"));
}

QString TModuloDatos::TextoCampoClave(const TField* Campo)
{
    if (EsCampoHoraDelDia(Campo))
        return Campo->IsNull() ? QString() : fw::HoraRegional(Campo->AsDateTime().time());
    return Campo->AsString();
}

// A key text read as the value its field holds, so that every comparison
// binds numbers as numbers and dates as dates.
QVariant TModuloDatos::ValorClaveDeTexto(const QString& Texto, const TField* Campo)
{
    if (!Campo)
        return Texto;
    return ValorClaveDeTexto(Texto, static_cast<int>(Campo->DataType()), Campo->FieldName());
}

QVariant TModuloDatos::ValorClaveDeTexto(const QString& Texto, int TipoColumna, const QString& NombreCampo)
{
    const auto tipo = static_cast<TColumnKind>(TipoColumna);
    if (Texto.isEmpty() && tipo != TColumnKind::Text && tipo != TColumnKind::Memo)
        return QVariant();
    const bool horaDelDia = (tipo == TColumnKind::DateTime || tipo == TColumnKind::Time)
                            && NombreCampo.toUpper().contains(QStringLiteral("HORA"));
    if (horaDelDia) {
        QTime hora;
        if (fw::LeerHoraRegional(Texto, hora))
            return tipo == TColumnKind::Time ? QVariant(hora) : QVariant(QDateTime(fw::FechaCero().date(), hora));
        QDateTime fh;
        if (fw::LeerFechaHoraRegional(Texto, fh))
            return tipo == TColumnKind::Time ? QVariant(fh.time())
                                             : QVariant(QDateTime(fw::FechaCero().date(), fh.time()));
        return Texto;
    }
    switch (tipo) {
    case TColumnKind::DateTime: {
        QDateTime fh;
        if (fw::LeerFechaHoraRegional(Texto, fh))
            return fh;
        fh = QDateTime::fromString(Texto, Qt::ISODate);
        return fh.isValid() ? QVariant(fh) : QVariant(Texto);
    }
    case TColumnKind::Time: {
        QTime hora;
        return fw::LeerHoraRegional(Texto, hora) ? QVariant(hora) : QVariant(Texto);
    }
    case TColumnKind::Decimal:
    case TColumnKind::Float: {
        long double n = 0;
        if (fw::LeerNumeroRegional(Texto, n))
            return static_cast<double>(n);
        bool ok = false;
        const double x = Texto.trimmed().toDouble(&ok);
        return ok ? QVariant(x) : QVariant(Texto);
    }
    default:
        return TZRBTableInterno::ValorDeClase(Texto, tipo);
    }
}

QString TModuloDatos::TextoClaveRegistro(fw::dataset::TDataSet* Tabla, const QString& Separador, bool SeparadorFinal)
{
    if (!Tabla)
        return QString();
    QStringList campos;
    if (auto* t = qobject_cast<TZRBTable*>(Tabla)) {
        campos = NombreCamposIndice(t, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    } else if (auto* q = qobject_cast<TZRBQuery*>(Tabla)) {
        QString nombre;
        NombreTablaSentencia(q->SQLText(), nombre);
        if (nombre.isEmpty())
            return QString();
        std::unique_ptr<TDbConnection> propia;
        try {
            campos = CamposIndiceEn(*ConexionRegistros(nombre, propia), nombre, QString());
        } catch (const std::exception&) {
            return QString();
        }
    } else {
        return QString();
    }
    QStringList valores;
    for (const QString& c : campos)
        valores << TextoCampoClave(Tabla->FieldByName(c));
    if (valores.isEmpty())
        return QString();
    return SeparadorFinal ? valores.join(Separador) + Separador : valores.join(Separador);
}

QString TModuloDatos::PosicionActual(fw::dataset::TDataSet* Tabla)
{
    return TextoClaveRegistro(Tabla, QStringLiteral(";"), true);
}

// ------------------------------------------------------------ index fields

fw::db::TDbConnection& TModuloDatos::ConexionDeTablaZRB(const TZRBTable& Tabla)
{
    return TZRBTableInterno::Conexion(Tabla);
}

TDbConnection* TModuloDatos::ConexionRegistros(const QString& NombreTabla, std::unique_ptr<TDbConnection>& Propia)
{
    // Temporary tables live in the general database; so do its own tables.
    if (EsTablaTemporal(NombreTabla))
        return ConexionDeNombre(QStringLiteral("?") + AliasBaseDatosGeneral(), Propia);
    return ConexionDeNombre(
        EsTablaBaseDatosGeneral(NombreTabla) ? QStringLiteral("DatabaseGeneral") : QStringLiteral("Database"), Propia);
}

QStringList TModuloDatos::CamposIndiceEn(TDbConnection& Conexion, const QString& NombreTabla,
                                         const QString& NombreIndice)
{
    QString logica, tabla;
    PartesTablaCatalogo(NombreTabla, Conexion.LogicalDatabase(), logica, tabla);
    if (EsTablaTemporal(NombreTabla))
        logica = AliasBaseDatosGeneral();
    if (!TDbConnection::IsValidLogicalName(logica) || !fw::moduloDatos::EsNombreCampoValido(tabla))
        return {};
    const QString indice = NombreIndice.contains(QLatin1Char('_')) ? NombreIndice : IndexNameReal(tabla, NombreIndice);

    // The catalog is asked once per question while the module is active;
    // temporary tables come and go, so they are always asked.
    const bool buffer = ModuloDatosActivo && !EsTablaTemporal(NombreTabla);
    const QString clave = kMarcaCatalogoPosiciones + logica.toUpper() + QLatin1Char('.') + tabla.toUpper()
                          + QLatin1Char('\t') + indice.toUpper() + QLatin1Char('\t');
    if (buffer)
        for (const QString& linea : std::as_const(BufferDatabaseTXT))
            if (linea.startsWith(clave))
                return linea.mid(clave.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts);

    // The connection keeps each table's catalog while the schema stands
    // (temporary tables included): a print run asks this for every page.
    QStringList campos;
    const bool primaria = indice.compare(tabla + QStringLiteral("_Clave1"), Qt::CaseInsensitive) == 0;
    for (const fw::db::TIndexInfo& i : Conexion.TableCatalog(logica, tabla).Indexes)
        if (primaria ? i.Primary : i.Name.compare(indice, Qt::CaseInsensitive) == 0)
            campos = i.Fields;
    if (buffer) {
        if (BufferDatabaseTXT.size() >= MaximoCatalogoPosiciones)
            BufferDatabaseTXT.removeFirst();
        BufferDatabaseTXT << clave + campos.join(QLatin1Char(';'));
    }
    return campos;
}

QString TModuloDatos::NombreCamposIndice(const QString& NombreTabla, const QString& NombreIndice)
{
    if (NombreTabla.isEmpty())
        return QString();
    std::unique_ptr<TDbConnection> propia;
    try {
        return CamposIndiceEn(*ConexionRegistros(NombreTabla, propia), NombreTabla, NombreIndice)
            .join(QLatin1Char(';'));
    } catch (const std::exception&) {
        // A catalog that cannot be read knows no index: an error text is
        // never handed on as a field name.
        return QString();
    }
}

QString TModuloDatos::NombreCamposIndice(TZRBTable* Tabla, const QString& NombreIndice)
{
    if (!Tabla || Tabla->TableName().isEmpty())
        return QString();
    try {
        return CamposIndiceEn(ConexionDeTablaZRB(*Tabla), Tabla->TableName(), NombreIndice).join(QLatin1Char(';'));
    } catch (const std::exception&) {
        return QString();
    }
}

int TModuloDatos::NumeroCamposIndice(const QString& NombreTabla, const QString&)
{
    const QString campos = NombreCamposIndice(NombreTabla, QString());
    return campos.isEmpty() ? 0 : static_cast<int>(campos.count(QLatin1Char(';'))) + 1;
}

int TModuloDatos::NumeroCamposIndice(TZRBTable* Tabla, const QString&)
{
    const QString campos = NombreCamposIndice(Tabla, QString());
    return campos.isEmpty() ? 0 : static_cast<int>(campos.count(QLatin1Char(';'))) + 1;
}

// ------------------------------------------------------------ marks

QVariant TModuloDatos::MarcarPosicion(TZRBTable* Tabla)
{
    QVariantList marca{Tabla->IndexName(), QString(), QString()};
    const QStringList campos = Tabla->NombresCamposIndice();
    const fw::dataset::TBookmark vuelta = Tabla->GetBookmark();
    Tabla->First();
    marca[1] = TextoIndiceFila(*Tabla, campos);
    SituarCursorEnUltimoRegistro(Tabla);
    marca[2] = TextoIndiceFila(*Tabla, campos);
    Tabla->GotoBookmark(vuelta);
    for (const QString& c : NombreCamposIndice(Tabla, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        marca << ValorNativo(Tabla->FieldByName(c));
    return marca;
}

bool TModuloDatos::IrAPosicion(TZRBTable* Tabla, const QVariant& Marca)
{
    const QVariantList marca = Marca.toList();
    if (!Marca.isValid() || Marca.isNull() || marca.size() < 3)
        return false;
    if (!Tabla->Active())
        Tabla->Open();
    Tabla->SetIndexName(marca.at(0).toString());
    Tabla->CancelRange();

    const QStringList campos = Tabla->NombresCamposIndice();
    const QStringList inicios = TextosClaveTabla(*Tabla, campos, marca.at(1).toString());
    const QStringList fines = TextosClaveTabla(*Tabla, campos, marca.at(2).toString());
    QVariantList desde, hasta;
    for (int i = 0; i < campos.size(); ++i) {
        const TField* campo = Tabla->FieldByName(campos.at(i));
        const QString& inicio = inicios.at(i);
        const QString& fin = fines.at(i);
        if (EsCampoHoraDelDia(campo) || campo->DataType() == TColumnKind::Time) {
            // Half a second either side: the stored time may carry a
            // fraction that its text does not show.
            QTime a, b;
            if (!fw::LeerHoraRegional(inicio, a))
                throw fw::dataset::TDataSetError(QStringLiteral("'") + inicio
                                                 + QStringLiteral("' no es una hora válida"));
            if (QTime(0, 0).msecsTo(a) >= 500)
                a = a.addMSecs(-500);
            const bool finValido = fw::LeerHoraRegional(fin, b);
            if (finValido)
                b = b.addMSecs(500);
            auto valor = [&](const QTime& t) {
                return campo->DataType() == TColumnKind::Time ? QVariant(t)
                                                              : QVariant(QDateTime(fw::FechaCero().date(), t));
            };
            desde << valor(a);
            hasta << (finValido ? valor(b) : QVariant());
        } else if (campo->DataType() == TColumnKind::DateTime) {
            // A date without time stands for its whole day.
            QDateTime a, b;
            fw::LeerFechaHoraRegional(inicio, a);
            fw::LeerFechaHoraRegional(fin, b);
            desde << (a.isValid() && a.time() == QTime(0, 0) ? QDateTime(a.date(), QTime(0, 0)) : a);
            hasta << (b.isValid() && b.time() == QTime(0, 0) ? QDateTime(b.date(), QTime(23, 59, 59)) : b);
        } else {
            desde << ValorClaveDeTexto(inicio, campo);
            hasta << ValorClaveDeTexto(fin, campo);
        }
    }
    // Long indexes go without range: the row is found all the same.
    if (!campos.isEmpty() && campos.size() <= 5)
        Tabla->SetRange(desde, hasta);
    return GotoPosicion(Tabla, marca.size() == 4 ? marca.at(3) : QVariant(marca.mid(3)));
}

QVariant TModuloDatos::GetPosicion(TZRBTable* Tabla)
{
    const QStringList campos = NombreCamposIndice(Tabla, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (campos.isEmpty())
        return QVariant();
    QVariantList r;
    for (const QString& c : campos)
        r << ValorNativo(Tabla->FieldByName(c));
    return r;
}

bool TModuloDatos::GotoPosicion(TZRBTable* Tabla, const QVariant& Posicion)
{
    if (!Posicion.isValid() || (Posicion.typeId() != QMetaType::QVariantList && Posicion.isNull()))
        return false;
    const QString campos = NombreCamposIndice(Tabla, QString());
    if (campos.isEmpty())
        return false;
    return Tabla->Locate(campos, Posicion);
}

// ------------------------------------------------------------ last rows

void TModuloDatos::SituarCursorEnUltimoRegistro(TZRBTable* Tabla)
{
    // The table pages by key, so its last row is read directly; no search
    // for a value above every stored key is needed (nor safe: no such
    // value exists for every type and collation).
    Tabla->Last();
}

QString TModuloDatos::PosicionUltima(TZRBTable* Tabla)
{
    QString resultado;
    try {
        resultado = PosicionActual(Tabla);
        std::unique_ptr<TZRBTable> segunda = TablaAuxiliar(ConexionDeTablaZRB(*Tabla), Tabla->TableName());
        if (!segunda)
            return QString();
        const QStringList campos = segunda->NombresCamposIndice();
        const int n = static_cast<int>(campos.size());
        const QStringList textos = TextosClaveTabla(*segunda, campos, resultado);
        QVariantList valores;
        for (int i = 0; i < n; ++i)
            valores << ValorClaveDeTexto(textos.at(i), segunda->FieldByName(campos.at(i)));
        // The rows that share the leading key values; when none does (a
        // new document), one value fewer, down to the whole table.
        for (int k = n; k >= 1; --k) {
            if (k == 1)
                segunda->CancelRange();
            else
                segunda->SetRange(valores.mid(0, k - 1), valores.mid(0, k - 1));
            segunda->Last();
            if (!segunda->Fields().isEmpty() && !segunda->Fields().first()->AsString().isEmpty())
                break;
        }
        resultado = PosicionActual(segunda.get());
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
    return resultado;
}

int TModuloDatos::IndiceCampo(TZRBTable* Tabla, const QString& Campo)
{
    int r = 0;
    for (int i = 0; i < Tabla->FieldCount(); ++i)
        if (Tabla->Fields().at(i)->FieldName() == Campo)
            r = i;
    return r;
}

// ------------------------------------------------------------ user choices

int TModuloDatos::IndiceBusquedaUsuario(const QString& NombreTabla)
{
    if (LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                            QStringLiteral("DesactivarIndicesPorUsuarioEnBusquedas"), QStringLiteral("NO"))
        == QLatin1String("SI"))
        return -1;
    const QString nombre = NombreTablaReal(NombreTabla);
    const std::optional<QString> leidos = PuertaPantallas().LeerConfiguracionUsuario(QStringLiteral("IndicesBusqueda"));
    if (!leidos)
        return -1;
    QString indices = *leidos;
    indices.replace(QLatin1Char(':'), QLatin1Char('='));
    indices.replace(QLatin1Char(','), QLatin1Char('\n'));
    for (const QString& linea : indices.split(QLatin1Char('\n'))) {
        const QString l = linea.trimmed();
        const int igual = l.indexOf(QLatin1Char('='));
        if (igual > 0 && l.left(igual).trimmed().compare(nombre, Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int n = l.mid(igual + 1).trimmed().toInt(&ok);
            return ok ? n : -1;
        }
    }
    return -1;
}

namespace moduloDatosPosiciones {

QString ArchivoBusquedas()
{
    return ConfiguracionPrograma().RutaArchivo(QStringLiteral("BUSQUEDA.TXT"));
}

QStringList LeerBusquedas()
{
    QFile f(ArchivoBusquedas());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QStringList lineas;
    while (!in.atEnd())
        lineas << in.readLine();
    return lineas;
}

int LineaBusqueda(const QStringList& Lineas, const QString& Control)
{
    for (int i = 0; i < Lineas.size(); ++i) {
        const int igual = Lineas.at(i).indexOf(QLatin1Char('='));
        if (igual > 0 && Lineas.at(i).left(igual).compare(Control, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace moduloDatosPosiciones

QString TModuloDatos::GetTablaBusqueda(const QString& NombreControl)
{
    const QStringList lineas = LeerBusquedas();
    const int i = LineaBusqueda(lineas, NombreControl);
    return i < 0 ? QString() : lineas.at(i).mid(lineas.at(i).indexOf(QLatin1Char('=')) + 1);
}

QString TModuloDatos::SetTablaBusqueda(const QString& NombreControl, const QString& NombreTabla)
{
    QStringList lineas = LeerBusquedas();
    const int i = LineaBusqueda(lineas, NombreControl);
    const QString linea = NombreControl + QLatin1Char('=') + NombreTabla;
    if (NombreTabla.isEmpty()) {
        if (i >= 0)
            lineas.removeAt(i);
    } else if (i >= 0) {
        lineas[i] = linea;
    } else {
        lineas << linea;
    }
    // Written whole to a new file that takes the old one's place: a failed
    // write leaves the file as it was.
    QSaveFile f(ArchivoBusquedas());
    QString motivo;
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QByteArray datos;
        for (const QString& l : std::as_const(lineas))
            datos += l.toUtf8() + '\n';
        if (f.write(datos) == datos.size() && f.commit())
            return QString();
    }
    motivo = f.errorString();
    MensajeAviso(QStringLiteral("No ha sido posible grabar los datos en la tabla de búsquedas. Motivo: ") + motivo);
    return QString();
}
