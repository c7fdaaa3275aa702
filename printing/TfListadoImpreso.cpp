// The document listings over print templates: what every module's share.
#include "printing/TfListadoImpreso.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/Dialect.h"
#include "platform/db/InsercionFilas.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"
#include "printing/BotonesListado.h"
#include "printing/TfVAZEROVE.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace tfListadoImpreso {

// The earliest date a row gives back; TFilaListado::Fecha treats anything before it as no date.
const QDateTime kFecha1900(QDate(1900, 1, 1), QTime(0, 0));

// The running mark, the cursor and the status bar of a listing being
// built, put back however the build ends.
class TListadoEnCurso {
public:
    TListadoEnCurso(bool& Listando, QStatusBar* Barra) : listando_(Listando), barra_(Barra)
    {
        // Set before the events are processed below: a click on the list button handled there
        // finds the mark and returns instead of starting a second listing.
        listando_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        barra_->showMessage(QStringLiteral("Creando informe..."));
        barra_->repaint();
        // The build keeps the main thread busy, so the message and the cursor need this turn of
        // the event loop to appear.
        QCoreApplication::processEvents();
    }
    ~TListadoEnCurso()
    {
        // Running in the destructor, this also happens when the build throws. Each override cursor
        // pushed must be popped once, or the wait cursor would remain.
        QApplication::restoreOverrideCursor();
        barra_->clearMessage();
        listando_ = false;
    }

private:
    bool& listando_;
    QStatusBar* barra_;
};

// A column line of a definition: its number, "Nombre/ftTipo/L" and the
// key mark.
struct TColumnaDefinida {
    int Numero;
    QString Columna;
    bool Clave;
};

QString TextoDefinicion(const QString& Titulo, const QList<TColumnaDefinida>& Columnas, const QString& Clave)
{
    QString texto = Titulo + QStringLiteral("\r\n");
    for (const TColumnaDefinida& c : Columnas)
        texto += QStringLiteral("/C/%1/%2/%3\r\n")
                     .arg(c.Numero)
                     .arg(c.Columna)
                     .arg(c.Clave ? QStringLiteral("*") : QString());
    return texto + QStringLiteral("/I/1/<Primary>/") + Clave + QStringLiteral("\r\n");
}

} // namespace tfListadoImpreso


// ------------------------------------------------------------ rows

size_t qHash(const TFilaListado::TNombre& n, size_t Semilla) noexcept
{
    size_t h = Semilla ^ 0x9e3779b97f4a7c15ULL;
    for (const QChar c : n.Nombre) {
        const char16_t u = c.unicode();
        // Names that differ only in case must hash alike to be found under either spelling. ASCII
        // capitals are folded by adding 32 ("A", 65, becomes 97), and other characters take Qt's
        // case folding. A change here has to agree with the equality of TNombre.
        const char16_t plegado = u < 0x80 ? (u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : c.toCaseFolded().unicode();
        h = (h ^ plegado) * 0x100000001b3ULL;
    }
    return h;
}

QStringList TFilaListado::Campos() const
{
    QStringList r;
    r.reserve(fValores.size());
    // The names come back in lower case whatever the case they were stored in, so callers must
    // compare them accordingly.
    for (auto it = fValores.cbegin(); it != fValores.cend(); ++it)
        r << it.key().Nombre.toLower();
    return r;
}

QString TFilaListado::Texto(const QString& Campo) const
{
    const QVariant v = Valor(Campo);
    if (v.isNull())
        return QString();
    // A date-time is written as its date alone; the time of day is lost in this text.
    if (v.typeId() == QMetaType::QDateTime)
        return fw::FechaRegional(v.toDateTime().date());
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // A whole number held as a double prints without decimals or exponent: 12.0 gives "12",
        // while 12.5 goes on to toString. The bound keeps the value well inside both qint64 and
        // the integers a double holds exactly.
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
    }
    return v.toString();
}

int TFilaListado::Entero(const QString& Campo) const
{
    bool ok = false;
    const double d = Valor(Campo).toDouble(&ok);
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3. A
    // value that does not read as a number gives 0, so 0 alone does not prove that the column held
    // something.
    return ok ? int(std::llround(d)) : 0;
}

double TFilaListado::Real(const QString& Campo) const
{
    return Valor(Campo).toDouble();
}

QDateTime TFilaListado::Fecha(const QString& Campo) const
{
    const QVariant v = Valor(Campo);
    if (v.isNull())
        return QDateTime();
    QDateTime f;
    if (v.typeId() == QMetaType::QString) {
        // Text is tried with a blank between date and time first, then as ISO, which also takes a
        // date alone such as "2024-03-05".
        f = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!f.isValid())
            f = QDateTime::fromString(v.toString(), Qt::ISODate);
    } else {
        f = v.toDateTime();
    }
    // Unreadable text and dates before 1900 both end as an invalid QDateTime, so callers need a
    // single validity check.
    return f.isValid() && f >= tfListadoImpreso::kFecha1900 ? f : QDateTime();
}

// ------------------------------------------------------------ creation

TfListadoImpreso::TfListadoImpreso(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                                   const TAspecto& Aspecto, QWidget* Parent)
    : TForm(Parent), fTipoDocumento(TipoDocumento), fAspecto(Aspecto)
{
    setObjectName(NombreForm);
    SetCaption(Titulo);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    // Closing the window deletes the object, so a pointer kept by the opener must not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* raiz = new QVBoxLayout(this);
    fOpciones = new QFormLayout;
    raiz->addLayout(fOpciones);
    EditFormatoImpreso = new QComboBox(this);
    EditFormatoImpreso->setObjectName(QLatin1String(fAspecto.NombrePlantillas));
    fOpciones->addRow(QStringLiteral("Formato del Impreso"), EditFormatoImpreso);

    auto* botones = new QHBoxLayout;
    VisualizacionPrevia = new QCheckBox(QStringLiteral("Visualización Previa"), this);
    VisualizacionPrevia->setObjectName(QLatin1String(fAspecto.NombrePrevia));
    VisualizacionPrevia->setChecked(true);
    botones->addWidget(VisualizacionPrevia);
    const TBotonesListado fila = AgregarBotonesListado(*this, *botones, this);
    pbListar = fila.Listar;
    pbSalir = fila.Salir;
    raiz->addLayout(botones);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    raiz->addWidget(StatusBar1);
}

TfListadoImpreso::~TfListadoImpreso() = default;

QLineEdit* TfListadoImpreso::AgregarCampo(const char* Nombre, const QString& Texto, const QString& Valor, int Limite)
{
    auto* e = new QLineEdit(Valor, this);
    e->setObjectName(QLatin1String(Nombre));
    // A limit of 0 or less leaves the line edit's default maximum length.
    if (Limite > 0)
        e->setMaxLength(Limite);
    fOpciones->addRow(Texto, e);
    return e;
}

QCheckBox* TfListadoImpreso::AgregarOpcion(const char* Nombre, const QString& Texto, bool Marcada)
{
    auto* c = new QCheckBox(Texto, this);
    c->setObjectName(QLatin1String(Nombre));
    c->setChecked(Marcada);
    fOpciones->addRow(QString(), c);
    return c;
}

QComboBox* TfListadoImpreso::AgregarLista(const char* Nombre, const QString& Texto, const QStringList& Elementos,
                                          bool Editable)
{
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(Nombre));
    c->setEditable(Editable);
    c->addItems(Elementos);
    fOpciones->addRow(Texto, c);
    return c;
}

void TfListadoImpreso::FormCreate()
{
    // The templates must be in the list before a preselection is taken, since ElegirPlantilla
    // searches the items already loaded.
    CargarPlantillas();
    TomarPreseleccion();
    ImpresoraIncondicional.clear();
    Listando = false;
    adjustSize();
    // Done once the content is complete: the height is fixed at what the layout asks for, and the
    // width can still be changed.
    setFixedHeight(sizeHint().height());
    if (ImpresionDirectaAlCrear()) {
        // Listar reads the preview choice from this box, so it has to be unchecked before the
        // listing is started.
        VisualizacionPrevia->setChecked(false);
        pbListarClick(pbListar);
        // Closed once its opener has placed it: a window closed while it is
        // being created would be shown all the same.
        QTimer::singleShot(0, this, [this] { Cerrar(); });
    }
}

// The templates of the type in the order of the index Clave2 (type, code);
// the first is chosen, none when the type has none.
void TfListadoImpreso::CargarPlantillas()
{
    EditFormatoImpreso->clear();
    const QList<TFilaListado> plantillas =
        Filas({QStringLiteral("Codigo"), QStringLiteral("Descripcion")},
              QStringLiteral("FROM IMPRESO WHERE TipoDocumento = ? ORDER BY TipoDocumento, Codigo"), {fTipoDocumento},
              QLatin1String(fAspecto.ModoLectura));
    // Whatever text the list shows, the code travels as the item's data; PlantillaElegida and
    // ElegirPlantilla rely on that and not on the visible text.
    for (const TFilaListado& p : plantillas) {
        const QString codigo = p.Texto(QStringLiteral("Codigo"));
        const QString descripcion = p.Texto(QStringLiteral("Descripcion"));
        switch (fAspecto.TextoPlantilla) {
        case TTextoPlantilla::Codigo:
            EditFormatoImpreso->addItem(codigo, codigo);
            break;
        case TTextoPlantilla::CodigoYDescripcion:
            EditFormatoImpreso->addItem(codigo + QStringLiteral(" - ") + descripcion, codigo);
            break;
        case TTextoPlantilla::Descripcion:
            EditFormatoImpreso->addItem(descripcion, codigo);
            break;
        }
    }
    // With index -1 PlantillaElegida returns an empty code, and ValidarPlantilla then refuses the
    // run.
    EditFormatoImpreso->setCurrentIndex(plantillas.isEmpty() ? -1 : 0);
}

void TfListadoImpreso::CargarPlantillasDeDosTipos(const QString& TipoPreseleccionado, const QString& Tipo,
                                                  const QString& TipoEMail)
{
    EditFormatoImpreso->clear();
    // A preselected type narrows the list to its own templates; a blank one offers the templates
    // of both types.
    const QString tipo = TipoPreseleccionado.trimmed();
    const QStringList campos{QStringLiteral("Codigo"), QStringLiteral("Descripcion")};
    QList<TFilaListado> plantillas =
        tipo.isEmpty()
            ? Filas(campos, QStringLiteral("FROM IMPRESO WHERE TipoDocumento = ? OR TipoDocumento = ? ORDER BY Codigo"),
                    {Tipo, TipoEMail})
            : Filas(campos, QStringLiteral("FROM IMPRESO WHERE TipoDocumento = ? ORDER BY Codigo"), {tipo});
    // A preselected type without templates falls back to the two general types, so the user still
    // gets something to choose from.
    if (plantillas.isEmpty())
        plantillas = Filas(
            campos, QStringLiteral("FROM IMPRESO WHERE TipoDocumento = ? OR TipoDocumento = ? ORDER BY Descripcion"),
            {Tipo, TipoEMail});
    for (const TFilaListado& p : plantillas)
        EditFormatoImpreso->addItem(p.Texto(QStringLiteral("Descripcion")), p.Texto(QStringLiteral("Codigo")));
    EditFormatoImpreso->setCurrentIndex(plantillas.isEmpty() ? -1 : 0);
}

void TfListadoImpreso::ElegirPlantilla(const QString& Codigo)
{
    if (Codigo.trimmed().isEmpty())
        return;
    // The search goes by the stored code. A blank or unknown code leaves the current choice as it
    // was.
    const int i = EditFormatoImpreso->findData(Codigo.trimmed());
    if (i >= 0)
        EditFormatoImpreso->setCurrentIndex(i);
}

void TfListadoImpreso::ElegirTipoDocumento(const QString& TipoDocumento)
{
    // The type must change before the reload, which uses it as the value of its query. The reload
    // also returns the choice to the first template.
    fTipoDocumento = TipoDocumento;
    CargarPlantillas();
}

QString TfListadoImpreso::PlantillaElegida() const
{
    return EditFormatoImpreso->currentIndex() < 0 ? QString() : EditFormatoImpreso->currentData().toString().trimmed();
}

// ------------------------------------------------------------ reading

QList<TFilaListado> TfListadoImpreso::Filas(const QStringList& Campos, const QString& Resto,
                                            const QVariantList& Valores, const QString& Modo)
{
    QList<TFilaListado> filas;
    if (!ModuloDatos)
        return filas;
    // Campos and Resto enter the statement as they are; values belong in Valores, one for each "?"
    // in Resto.
    const QList<QVariantList> leidas = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT ") + Campos.join(QStringLiteral(", ")) + u' ' + Resto, Valores, Modo);
    QStringList nombres;
    nombres.reserve(Campos.size());
    for (const QString& c : Campos)
        nombres << c.section(u' ', -1).section(u'.', -1);
    filas.reserve(leidas.size());
    for (const QVariantList& l : leidas) {
        TFilaListado f;
        for (int i = 0; i < nombres.size(); ++i)
            f.Poner(nombres.at(i), l.value(i));
        filas << f;
    }
    return filas;
}

TFilaListado TfListadoImpreso::Fila(const QStringList& Campos, const QString& Resto, const QVariantList& Valores)
{
    const QList<TFilaListado> filas = Filas(Campos, Resto, Valores);
    // The whole result is read before its first row is taken, so Resto should keep it small. No
    // result gives a row without values, which reads as empty texts and zeros.
    return filas.isEmpty() ? TFilaListado() : filas.first();
}

bool TfListadoImpreso::TablaConDatos(const QString& Tabla)
{
    // The constant column and the limit let the existence of a row be tested without fetching its
    // data.
    return !Filas({QStringLiteral("1 AS Hay")}, QStringLiteral("FROM ") + Tabla + QStringLiteral(" LIMIT 1"), {})
                .isEmpty();
}

// ------------------------------------------------------------ the temporary tables

QString TfListadoImpreso::Definicion(const QString& Titulo, const QStringList& Campos, const QString& Clave)
{
    QList<tfListadoImpreso::TColumnaDefinida> columnas;
    const QStringList claves = Clave.split(u';');
    // Columns are numbered from 1 in list order. The part before the first "/" is compared with
    // the key names: with the key "Serie;Numero", "Numero/ftInteger/0" gets the mark.
    for (int i = 0; i < Campos.size(); ++i)
        columnas.append({i + 1, Campos.at(i),
                         claves.contains(Campos.at(i).section(u'/', 0, 0), Qt::CaseInsensitive)});
    return tfListadoImpreso::TextoDefinicion(Titulo, columnas, Clave);
}

QString TfListadoImpreso::Definicion(const QString& Titulo, const QList<TColumnaTemporal>& Columnas)
{
    QList<tfListadoImpreso::TColumnaDefinida> columnas;
    QStringList clave;
    // Here the columns bring their own numbers, and the primary index takes the marked ones in
    // list order, so reordering the list changes the order of the key.
    for (const TColumnaTemporal& c : Columnas) {
        columnas.append({c.Numero,
                         QStringLiteral("%1/%2/%3").arg(QLatin1String(c.Nombre), QLatin1String(c.Tipo)).arg(c.Longitud),
                         c.Clave});
        if (c.Clave)
            clave << QLatin1String(c.Nombre);
    }
    return tfListadoImpreso::TextoDefinicion(Titulo, columnas, clave.join(u';'));
}

void TfListadoImpreso::AsignarValor(fw::dataset::TField& Campo, const QVariant& Valor)
{
    // Empty text is stored as null whatever the type of the column, so numeric and date columns
    // never have to convert "".
    if (Valor.isNull() || (Valor.typeId() == QMetaType::QString && Valor.toString().isEmpty())) {
        Campo.Clear();
        return;
    }
    switch (Campo.DataType()) {
    case fw::db::TColumnKind::DateTime: {
        // Passing the value through a row reuses the reading rules of TFilaListado::Fecha: both
        // text formats, and no date before 1900.
        TFilaListado f;
        f.Poner(QStringLiteral("Fecha"), Valor);
        const QDateTime fecha = f.Fecha(QStringLiteral("Fecha"));
        if (fecha.isValid())
            Campo.SetAsDateTime(fecha);
        else
            Campo.Clear();
        return;
    }
    case fw::db::TColumnKind::Text:
        // Text longer than the column is cut, so "ABCDE" in a column of size 3 leaves "ABC". A
        // size of 0 means no limit.
        Campo.SetAsString(Campo.Size() > 0 ? Valor.toString().left(Campo.Size()) : Valor.toString());
        return;
    default:
        Campo.SetValue(Valor);
    }
}

void TfListadoImpreso::Asignar(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor)
{
    AsignarValor(*Tabla.FieldByName(Campo), Valor);
}

void TfListadoImpreso::AsignarSiExiste(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor)
{
    // Unlike Asignar, a column the table does not have is skipped quietly, which suits definitions
    // that differ between printouts.
    if (fw::dataset::TField* campo = Tabla.FindField(Campo))
        AsignarValor(*campo, Valor);
}

// The counterpart of AsignarValor for block inserts: it returns the value to bind instead of
// setting a field, with a null variant where the other clears the column.
QVariant TfListadoImpreso::ValorColumna(const fw::dataset::TField& Campo, const QVariant& Valor)
{
    if (Valor.isNull() || (Valor.typeId() == QMetaType::QString && Valor.toString().isEmpty()))
        return QVariant();
    switch (Campo.DataType()) {
    case fw::db::TColumnKind::DateTime: {
        if (Valor.typeId() == QMetaType::QDateTime)
            return Valor.toDateTime().isValid() ? Valor : QVariant();
        TFilaListado f;
        f.Poner(QStringLiteral("Fecha"), Valor);
        const QDateTime fecha = f.Fecha(QStringLiteral("Fecha"));
        return fecha.isValid() ? QVariant(fecha) : QVariant();
    }
    case fw::db::TColumnKind::Text:
    case fw::db::TColumnKind::Memo: {
        const QString texto = Valor.toString();
        if (texto.isEmpty())
            return QVariant();
        // Only Text columns are cut to their size; a Memo is passed whole even if its field
        // reports one.
        return Campo.Size() > 0 && Campo.DataType() == fw::db::TColumnKind::Text && texto.size() > Campo.Size()
                   ? QVariant(texto.left(Campo.Size()))
                   : QVariant(texto);
    }
    default:
        return Valor;
    }
}

namespace {

// The rows inserted by statements of many rows, in a transaction of their
// own when none is open; the place of the first row the engine refused
// (the rows from it on go through the table), or the count when none was.
qsizetype InsertarEnBloque(fw::db::TDbConnection& C, const QString& Tabla, const QStringList& Columnas,
                           const QList<QVariantList>& Filas)
{
    // If the caller already has a transaction open, the rows join it and ending it stays with the
    // caller.
    const bool propia = !C.InTransaction() && C.BeginTransaction();
    qsizetype fallida = -1;
    fw::db::InsertarFilas(C, Tabla, Columnas, Filas, fallida);
    if (propia && !C.Commit())
        C.Rollback();
    // The result is the index at which the caller must go on. For 100 rows, a refusal at index 40
    // returns 40, so rows 40 to 99 go through the table; no refusal returns 100 and leaves nothing
    // to do.
    return fallida < 0 ? Filas.size() : fallida;
}

// The data fields of a table, their names, and the place of each among the
// columns given (-1 for a field the columns do not name; names compared
// without regard to case).
struct TCamposEscritos {
    // The three lists are filled together, so one index refers to the same field in all of them.
    // Campos points at the table's own fields and is valid only while those exist.
    QStringList Nombres;
    QList<const fw::dataset::TField*> Campos;
    QList<qsizetype> Lugares;
};

TCamposEscritos CamposEscritos(const TZRBTable& Tabla, const QList<TColumnaTemporal>& Columnas)
{
    TCamposEscritos e;
    for (const fw::dataset::TField* f : Tabla.Fields())
        if (f->FieldKind() == fw::dataset::TFieldKind::Data) {
            e.Nombres << f->FieldName();
            e.Campos << f;
            qsizetype lugar = -1;
            for (qsizetype k = 0; k < Columnas.size(); ++k)
                if (f->FieldName().compare(QLatin1String(Columnas.at(k).Nombre), Qt::CaseInsensitive) == 0) {
                    lugar = k;
                    break;
                }
            e.Lugares << lugar;
        }
    return e;
}

} // namespace

// Tries the block insert first and writes whatever it did not take row by row. Each row is a hash
// from column name to value, so columns may be missing and their order is free.
void TfListadoImpreso::EscribirFilas(TZRBTable& Tabla, const QList<TColumnaTemporal>& Columnas,
                                     const QList<QHash<QString, QVariant>>& Filas)
{
    if (Filas.isEmpty())
        return;
    // Counts the rows already stored. It stays 0 without a connection, and the loop below then
    // writes them all.
    qsizetype desde = 0;
    fw::db::TDbConnection* c = Tabla.Connection() ? Tabla.Connection()->Conexion() : nullptr;
    if (c) {
        const TCamposEscritos e = CamposEscritos(Tabla, Columnas);
        const QList<const fw::dataset::TField*>& campos = e.Campos;
        // A row's value is found by its column's name, or by the field's own.
        QList<QString> claves;
        for (qsizetype i = 0; i < campos.size(); ++i)
            claves << (e.Lugares.at(i) >= 0 ? QString(QLatin1String(Columnas.at(e.Lugares.at(i)).Nombre))
                                            : e.Nombres.at(i));
        QList<QVariantList> filas;
        filas.reserve(Filas.size());
        for (const QHash<QString, QVariant>& fila : Filas) {
            QVariantList valores;
            valores.reserve(campos.size());
            for (qsizetype i = 0; i < campos.size(); ++i) {
                const auto it = fila.constFind(claves.at(i));
                // Every row must give one value per field, in the order of the names, so an absent
                // one is bound as null.
                valores << (it == fila.cend() ? QVariant() : ValorColumna(*campos.at(i), it.value()));
            }
            filas << valores;
        }
        desde = InsertarEnBloque(*c, Tabla.TableName(), e.Nombres, filas);
    }
    // Resumes at the refused row and does not repeat the ones before it, which are already in the
    // table.
    for (qsizetype i = desde; i < Filas.size(); ++i) {
        Tabla.Append();
        for (auto it = Filas.at(i).cbegin(); it != Filas.at(i).cend(); ++it)
            Asignar(Tabla, it.key(), it.value());
        Tabla.Post();
    }
    // The block insert bypassed the dataset, which has to read the table again to see those rows.
    if (desde > 0)
        Tabla.Refresh();
}

// The same two steps as the overload for hashes, but a row is a plain list whose values follow the
// order of Columnas, so that order and the rows must change together.
void TfListadoImpreso::EscribirFilas(TZRBTable& Tabla, const QList<TColumnaTemporal>& Columnas,
                                     const QList<QVariantList>& Filas)
{
    if (Filas.isEmpty())
        return;
    qsizetype desde = 0;
    fw::db::TDbConnection* c = Tabla.Connection() ? Tabla.Connection()->Conexion() : nullptr;
    if (c) {
        // Each field of the table with the place of its value in a row (-1
        // for a field the rows do not give).
        const TCamposEscritos e = CamposEscritos(Tabla, Columnas);
        const QList<const fw::dataset::TField*>& campos = e.Campos;
        const QList<qsizetype>& lugares = e.Lugares;
        QList<QVariantList> filas;
        filas.reserve(Filas.size());
        for (const QVariantList& fila : Filas) {
            QVariantList valores;
            valores.reserve(campos.size());
            for (qsizetype i = 0; i < campos.size(); ++i) {
                const qsizetype lugar = lugares.at(i);
                // A value counts as given only if its field has a column, the row is long enough
                // to reach it, and the variant is valid. Anything else is inserted as null.
                const bool dada = lugar >= 0 && lugar < fila.size() && fila.at(lugar).isValid();
                valores << (dada ? ValorColumna(*campos.at(i), fila.at(lugar)) : QVariant());
            }
            filas << valores;
        }
        desde = InsertarEnBloque(*c, Tabla.TableName(), e.Nombres, filas);
    }
    for (qsizetype i = desde; i < Filas.size(); ++i) {
        Tabla.Append();
        const QVariantList& fila = Filas.at(i);
        // Bounded by both lists: a short row leaves its last columns unassigned, and values beyond
        // the known columns are ignored.
        for (qsizetype k = 0; k < fila.size() && k < Columnas.size(); ++k)
            if (fila.at(k).isValid())
                Asignar(Tabla, QLatin1String(Columnas.at(k).Nombre), fila.at(k));
        Tabla.Post();
    }
    if (desde > 0)
        Tabla.Refresh();
}

bool TfListadoImpreso::CrearTablas(TfVAZEROVE& Impresion)
{
    TContextoDatos* contexto = ContextoDatos();
    const QString cabecera = DefinicionCabecera();
    // The header table is required: no data context, an empty definition or a failed creation ends
    // here, and Listar turns the false into an error.
    if (!contexto || cabecera.isEmpty() || !contexto->CreacionTablaOK(Impresion.Temporal, cabecera))
        return false;
    const QString lineas = DefinicionLineas();
    // A printout without a line table is valid, so an empty definition counts as success.
    if (lineas.isEmpty())
        return true;
    if (!contexto->CreacionTablaOK(Impresion.LTemporal, lineas))
        return false;
    // Ties the lines to the current header: the index fields and the master fields must correspond
    // one to one and in the same order.
    Impresion.LTemporal->SetIndexFieldNames(IndiceLineas());
    Impresion.LTemporal->SetMasterFields(CamposMaestros());
    return true;
}

// ------------------------------------------------------------ the listing

void TfListadoImpreso::MostrarMensajeEstado(const QString& Texto)
{
    if (Texto.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(Texto);
    StatusBar1->repaint();
    // Lets the window repaint during a long run. Other waiting events are handled too, so a caller
    // must expect clicks and keys to be processed here.
    QCoreApplication::processEvents();
}

bool TfListadoImpreso::ValidarPlantilla()
{
    if (PlantillaElegida().isEmpty()) {
        MensajeAviso(QStringLiteral("¡Debe definir el Formato del Impreso"));
        return false;
    }
    return true;
}

// Esc sets the flag of the message service together with the program
// services' own; the message service's is the one every layer sees.
void TfListadoImpreso::IniciarCancelacion()
{
    // Must be cleared before each run; an Esc left over from an earlier listing would otherwise
    // stop the new one at its first check.
    fw::ui::TMessageService::Instance().ListadoCancelado = false;
}

bool TfListadoImpreso::ListadoCancelado()
{
    return fw::ui::TMessageService::Instance().ListadoCancelado;
}

bool TfListadoImpreso::ListadoCanceladoAhora()
{
    // An Esc still waiting in the queue has not set the flag yet, so the events are handled first.
    // Loops that fill tables need this form, because the plain query sees just what has already
    // been processed.
    QCoreApplication::processEvents();
    return ListadoCancelado();
}

void TfListadoImpreso::pbListarClick(QObject*)
{
    // Events are processed while a listing is built, so this handler can be entered again; the
    // mark turns the second call away before any check speaks.
    if (Listando || !ValidarListado())
        return;
    if (!HayDatos()) {
        MensajeInformacion(QString::fromUtf8(fAspecto.SinDatos));
        return;
    }
    // An Esc pressed from here on, even while the status bar is being shown,
    // stops this listing.
    IniciarCancelacion();
    // Declared outside the try, so the window still counts as busy while an error message is shown
    // and is released when the method returns.
    tfListadoImpreso::TListadoEnCurso enCurso(Listando, StatusBar1);
    try {
        Listar();
    } catch (const fw::dataset::EAbort&) {
        fw::dataset::FalloTolerado("a listing stopped by a check that told the user");
    } catch (const std::exception& e) {
        MensajeError(QString::fromStdString(e.what()));
    }
}

void TfListadoImpreso::Listar()
{
    // A listing that does the whole job itself answers true here, and neither the shared options
    // nor the temporary tables are touched.
    if (ListarPorSuCuenta())
        return;
    // These options are shared between printouts, so all three are written on each run and none
    // keeps the value of an earlier one.
    OpcionesImpreso().PrevisualizacionImpreso = VisualizacionPrevia->isChecked();
    OpcionesImpreso().CodigoFormatoImpreso = PlantillaElegida();
    OpcionesImpreso().SinDialogoImpresora = SinDialogoImpresora();
    // Owned by this method, so the print form is destroyed on each way out, exceptions included.
    auto impresion = std::make_unique<TfVAZEROVE>();
    impresion->ImpresoraIncondicional = ImpresoraIncondicional;
    // The tables must exist before PrepararDatosListado empties and fills them.
    if (!CrearTablas(*impresion))
        throw fw::dataset::TDataSetError(QStringLiteral("No es posible crear la tabla temporal del impreso."));
    PrepararImpresion(*impresion);
    // A false answer ends the run without printing and without an error, and TerminarImpresion is
    // not called either.
    if (!PrepararDatosListado(*impresion))
        return;
    impresion->ImprimirDocumento();
    TerminarImpresion();
}

// ------------------------------------------------------------ closing

void TfListadoImpreso::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfListadoImpreso::FormCloseQuery(bool& CanClose)
{
    // The user can try to close the window while a listing processes events. As closing deletes
    // the object, allowing it would leave the running listing working on a destroyed window.
    CanClose = !Listando;
}
