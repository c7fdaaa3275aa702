#include "platform/dataset/DataSet.h"

#include "platform/dataset/AlmacenFilas.h"

#include <atomic>

namespace fw::dataset {

namespace {

// The count every dataset's field list takes its number from (see
// GeneracionCampos).
std::atomic<quint64> dsGeneracionCampos{0};

quint64 dsNuevaGeneracion()
{
    return dsGeneracionCampos.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

TDataSet::TDataSet(QObject* Owner) : QObject(Owner), generacionCampos_(dsNuevaGeneracion()) { }

TDataSet::~TDataSet()
{
    qDeleteAll(campos_);
    campos_.clear();
}

TDataSetState TDataSet::State() const
{
    return estadoTemporal_ ? *estadoTemporal_ : state_;
}

void TDataSet::Error(const QString& Texto) const
{
    const QString prefijo = objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
    throw TDataSetError(prefijo + Texto);
}

void TDataSet::ComprobarActivo() const
{
    if (!Active())
        Error(QStringLiteral("No se puede realizar esta operación en un conjunto de datos cerrado"));
}

void TDataSet::ComprobarModificable() const
{
    if (!CanModify())
        Error(QStringLiteral("No se puede modificar un conjunto de datos de sólo lectura"));
}

void TDataSet::SetActive(bool Valor)
{
    if (Valor)
        Open();
    else
        Close();
}

void TDataSet::PrimeraFilaTrasAbrir()
{
    tieneFila_ = InternalFirst() && SaltarRechazadas(true);
    bof_ = true;
    eof_ = !tieneFila_;
    CargarFilaActual();
}

void TDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    try {
        InternalOpen();
        state_ = TDataSetState::dsBrowse;
        PrimeraFilaTrasAbrir();
    } catch (...) {
        state_ = TDataSetState::dsInactive;
        filas_.clear();
        idsFilas_.clear();
        cursor_ = -1;
        LiberarCampos();
        tieneFila_ = false;
        filaPendiente_ = false;
        actual_.clear();
        eof_ = bof_ = true;
        throw;
    }
    state_ = TDataSetState::dsInactive;
    SetState(TDataSetState::dsBrowse);
    if (AfterOpen)
        AfterOpen(*this);
    if (tieneFila_ && AfterScroll)
        AfterScroll(*this);
    AnunciarCambioDatos();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    LimpiarEdicion();
    InternalClose();
    filas_.clear();
    idsFilas_.clear();
    cursor_ = -1;
    LiberarCampos();
    tieneFila_ = false;
    filaPendiente_ = false;
    if (retenida_)
        retenida_->Soltar();
    actual_.clear();
    eof_ = bof_ = true;
    SetState(TDataSetState::dsInactive);
    if (AfterClose)
        AfterClose(*this);
    AnunciarCambioDatos();
}

void TDataSet::InternalRefresh()
{
    InternalClose();
    InternalOpen();
}

void TDataSet::Refresh()
{
    if (!Active())
        return;
    CheckBrowseMode();
    if (BeforeRefresh)
        BeforeRefresh(*this);
    const TBookmark marca = tieneFila_ ? InternalGetBookmark() : TBookmark();
    InternalRefresh();
    if (marca.IsValid() && InternalGotoBookmark(marca))
        tieneFila_ = SaltarRechazadas(true) || (InternalLast() && SaltarRechazadas(false));
    else
        tieneFila_ = InternalLast() && SaltarRechazadas(false);
    bof_ = eof_ = !tieneFila_;
    CargarFilaActual();
    if (AfterRefresh)
        AfterRefresh(*this);
    AnunciarCambioDatos();
}

void TDataSet::Resincronizar()
{
    CargarFilaActual();
    AnunciarCambioDatos();
}

// The row under the cursor, with its calculated and lookup values. Without
// such fields, a row the derived dataset holds is only taken by reference:
// a listing that reads its values where they are kept, moving row after row,
// never makes the row of values.
void TDataSet::CargarFilaActual()
{
    filaPendiente_ = false;
    if (!tieneFila_) {
        actual_.clear();
        return;
    }
    if (camposDatos_ == campos_.size()) {
        if (!retenida_)
            retenida_ = std::make_unique<TFilaRetenida>();
        if (InternalRetenerFila(*retenida_)) {
            filaPendiente_ = true;
            return;
        }
    }
    InternalLoadRow(actual_);
    CalcularCampos(actual_);
}

const TFila& TDataSet::FilaActual() const
{
    if (filaPendiente_) {
        filaPendiente_ = false;
        retenida_->Llenar(actual_);
        if (actual_.size() != campos_.size())
            actual_.resize(campos_.size());
    }
    return actual_;
}

void TDataSet::CalcularCampos(TFila& Fila)
{
    // A row of data fields only is left as it is: it still shares its values
    // with the row the derived dataset holds (resizing would copy it).
    if (Fila.size() != campos_.size())
        Fila.resize(campos_.size());
    if (camposDatos_ == campos_.size())
        return;
    TEstadoTemporal temporal(*this, TDataSetState::dsCalcFields, &Fila);
    bool hayCalculados = false;
    for (int i = camposDatos_; i < campos_.size(); ++i) {
        TField* campo = campos_.at(i);
        Fila[i] = QVariant();
        if (campo->FieldKind() == TFieldKind::Calculated) {
            hayCalculados = true;
            continue;
        }
        TDataSet* otro = campo->LookupDataSet.data();
        if (!otro || !otro->Active())
            continue;
        QVariantList claves;
        for (const TField* clave : CamposDeLista(campo->KeyFields))
            claves << clave->Value();
        Fila[i] = otro->Lookup(campo->LookupKeyFields, claves.size() == 1 ? claves.first() : QVariant(claves),
                               campo->LookupResultField);
    }
    if (hayCalculados && OnCalcFields)
        OnCalcFields(*this);
}

// Moves one row, skipping the rows the filter refuses; at the end of the
// rows the cursor comes back to the row it left.
bool TDataSet::MoverUno(bool Adelante)
{
    const bool filtrando = filtered_ && OnFilterRecord;
    const TBookmark vuelta = filtrando ? InternalGetBookmark() : TBookmark();
    while (Adelante ? InternalNext() : InternalPrior()) {
        if (FilaAceptada())
            return true;
    }
    if (filtrando)
        InternalGotoBookmark(vuelta);
    return false;
}

bool TDataSet::SaltarRechazadas(bool Adelante)
{
    while (!FilaAceptada()) {
        if (!(Adelante ? InternalNext() : InternalPrior()))
            return false;
    }
    return true;
}

void TDataSet::First()
{
    IrAExtremo(true);
}

void TDataSet::Last()
{
    IrAExtremo(false);
}

// First and Last are mirrors: the first accepted row from the start (Bof)
// or from the end (Eof).
void TDataSet::IrAExtremo(bool Primero)
{
    if (!Active())
        return;
    TerminarEdicionAlMover();
    if (BeforeScroll)
        BeforeScroll(*this);
    tieneFila_ = (Primero ? InternalFirst() : InternalLast()) && SaltarRechazadas(Primero);
    bof_ = Primero || !tieneFila_;
    eof_ = !Primero || !tieneFila_;
    CargarFilaActual();
    if (AfterScroll)
        AfterScroll(*this);
    AnunciarCambioDatos();
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

int TDataSet::MoveBy(int Distancia)
{
    if (!Active() || Distancia == 0 || (Distancia > 0 && eof_) || (Distancia < 0 && bof_))
        return 0;
    TerminarEdicionAlMover();
    eof_ = bof_ = false;
    if (BeforeScroll)
        BeforeScroll(*this);
    int movidas = 0;
    if (!tieneFila_) {
        eof_ = bof_ = true;
    } else {
        const bool adelante = Distancia > 0;
        for (int i = 0; i < std::abs(Distancia); ++i) {
            if (!MoverUno(adelante)) {
                (adelante ? eof_ : bof_) = true;
                break;
            }
            movidas += adelante ? 1 : -1;
        }
    }
    CargarFilaActual();
    if (AfterScroll)
        AfterScroll(*this);
    AnunciarCambioDatos();
    return movidas;
}

void TDataSet::SetRecNo(int Valor)
{
    if (!Active() || !tieneFila_)
        return;
    TerminarEdicionAlMover();
    if (BeforeScroll)
        BeforeScroll(*this);
    tieneFila_ = InternalFirst() && SaltarRechazadas(true);
    for (int i = 1; tieneFila_ && i < Valor; ++i)
        if (!MoverUno(true))
            break;
    eof_ = bof_ = false;
    CargarFilaActual();
    if (AfterScroll)
        AfterScroll(*this);
    AnunciarCambioDatos();
}

bool TDataSet::IsEmpty() const
{
    return !tieneFila_ && state_ != TDataSetState::dsInsert;
}

int TDataSet::RecordCount() const
{
    return Active() ? InternalRecordCount() : 0;
}

int TDataSet::RecNo() const
{
    if (!Active() || !tieneFila_ || state_ == TDataSetState::dsInsert)
        return 0;
    return InternalRecNo();
}

TField* TDataSet::FindField(const QString& Nombre) const
{
    // Callers mostly write a name as the structure file does: an exact match
    // first spares the case-folding compare on every field of a listing row.
    // The names are compared where the fields keep them: a copy per field
    // is an atomic count taken and given back, which a print run looking
    // up every item's field per line pays in processor time.
    for (TField* f : campos_)
        if (f->fieldName_ == Nombre)
            return f;
    for (TField* f : campos_)
        if (f->fieldName_.compare(Nombre, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& Nombre) const
{
    if (TField* f = FindField(Nombre))
        return f;
    Error(QStringLiteral("No se encuentra el campo '") + Nombre + QStringLiteral("'"));
}

QStringList TDataSet::FieldNames() const
{
    QStringList nombres;
    for (const TField* f : campos_)
        nombres << f->FieldName();
    return nombres;
}

// Several field names separated by ";"; a missing one is an error.
QList<TField*> TDataSet::CamposDeLista(const QString& Nombres) const
{
    QList<TField*> lista;
    for (const QString& nombre : Nombres.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        lista << FieldByName(nombre.trimmed());
    return lista;
}

TField* TDataSet::CreateField(const QString& Nombre, TFieldKind Kind, fw::db::TColumnKind DataType, int Size)
{
    if (Kind == TFieldKind::Data)
        Error(QStringLiteral("Los campos de datos los declara el conjunto de datos al abrirse"));
    if (FindField(Nombre))
        Error(QStringLiteral("El campo '") + Nombre + QStringLiteral("' ya existe"));
    auto* campo = new TField(this, static_cast<int>(campos_.size()), Nombre, DataType, Size);
    campo->SetFieldKind(Kind);
    FilaActual();
    campos_.append(campo);
    generacionCampos_ = dsNuevaGeneracion();
    actual_.resize(campos_.size());
    if (EnEdicion()) {
        edicion_.resize(campos_.size());
        original_.resize(campos_.size());
        modificados_.resize(campos_.size());
    }
    return campo;
}

TBookmark TDataSet::GetBookmark() const
{
    return Active() && tieneFila_ ? InternalGetBookmark() : TBookmark();
}

bool TDataSet::BookmarkValid(const TBookmark& Marca) const
{
    return Active() && Marca.IsValid() && InternalBookmarkValid(Marca);
}

void TDataSet::GotoBookmark(const TBookmark& Marca)
{
    if (!BookmarkValid(Marca))
        Error(QStringLiteral("Registro no encontrado"));
    TerminarEdicionAlMover();
    if (BeforeScroll)
        BeforeScroll(*this);
    if (!InternalGotoBookmark(Marca))
        Error(QStringLiteral("Registro no encontrado"));
    TomarFilaActual();
}

void TDataSet::TomarFilaDelCursor()
{
    TerminarEdicionAlMover();
    if (BeforeScroll)
        BeforeScroll(*this);
    TomarFilaActual();
}

void TDataSet::TomarFilaActual()
{
    tieneFila_ = true;
    eof_ = bof_ = false;
    CargarFilaActual();
    if (AfterScroll)
        AfterScroll(*this);
    AnunciarCambioDatos();
}

void TDataSet::DisableControls()
{
    if (controlesDesactivados_++ == 0)
        estadoAlDesactivar_ = state_;
}

void TDataSet::EnableControls()
{
    if (controlesDesactivados_ == 0)
        return;
    if (--controlesDesactivados_ == 0) {
        if (estadoAlDesactivar_ != state_)
            emit StateChanged();
        emit DataChanged();
    }
}

QVariant TDataSet::ValorCampo(int Indice) const
{
    const TFila* fila = filaTrabajo_;
    if (!fila)
        fila = EnEdicion() ? &edicion_ : (tieneFila_ ? &FilaActual() : nullptr);
    if (!fila)
        return QVariant();
    return Indice >= 0 && Indice < fila->size() ? fila->at(Indice) : QVariant();
}

bool TDataSet::ValorCampoEnSitio(int Indice, TValorEnSitio& Valor) const
{
    // The row under the cursor is the row shown only while browsing: an
    // edit, an insert or a calculation works on a row of its own.
    if (filaTrabajo_ || state_ != TDataSetState::dsBrowse || !tieneFila_ || Indice < 0 || Indice >= camposDatos_)
        return false;
    if (filaPendiente_)
        return retenida_->ValorEnSitio(Indice, Valor);
    return InternalValorEnSitio(Indice, Valor);
}

void TDataSet::DefinirCampos(const QList<TFieldDef>& Definiciones)
{
    if (Definiciones == definiciones_ && camposDatos_ == Definiciones.size())
        return;
    LiberarCampos();
    definiciones_ = Definiciones;
    QList<TField*> datos;
    for (int i = 0; i < Definiciones.size(); ++i) {
        const TFieldDef& d = Definiciones.at(i);
        datos.append(new TField(this, i, d.Name, d.DataType, d.Size));
    }
    campos_ = datos + campos_;
    camposDatos_ = static_cast<int>(datos.size());
    NumerarCampos();
}

void TDataSet::AsignarFilas(QList<TFila> Filas)
{
    filas_ = std::move(Filas);
    idsFilas_.resize(filas_.size());
    for (int i = 0; i < filas_.size(); ++i)
        idsFilas_[i] = i;
    siguienteId_ = static_cast<int>(filas_.size());
    cursor_ = filas_.isEmpty() ? -1 : 0;
}

void TDataSet::SetState(TDataSetState Valor)
{
    if (state_ == Valor)
        return;
    state_ = Valor;
    if (!ControlsDisabled())
        emit StateChanged();
}

void TDataSet::AnunciarCambioDatos()
{
    if (!ControlsDisabled())
        emit DataChanged();
}

// The data fields go with the rows; calculated and lookup fields stay.
void TDataSet::LiberarCampos()
{
    QList<TField*> quedan;
    for (TField* f : campos_) {
        if (f->FieldKind() == TFieldKind::Data)
            delete f;
        else
            quedan << f;
    }
    campos_ = quedan;
    camposDatos_ = 0;
    definiciones_.clear();
    NumerarCampos();
}

// Every change of the list of fields ends here: its places and a new number.
void TDataSet::NumerarCampos()
{
    generacionCampos_ = dsNuevaGeneracion();
    for (int i = 0; i < campos_.size(); ++i)
        campos_.at(i)->SetIndex(i);
}

} // namespace fw::dataset
