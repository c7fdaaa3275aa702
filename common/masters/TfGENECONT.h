#pragma once
// The contact persons of one owner record (a customer, a supplier, an
// agent, a carrier or any other table): the people to talk to there, one
// row of CONTACTO each, keyed by the owner's table, the owner's code and the
// contact's own code. A record-variant standard master shown for one owner
// at a time. Every save numbers the contact (Codigo, the greatest plus one)
// under the program lock "Nuevo Contacto", held until the post has ended,
// so two users saving at once never take the same number.
//
// The photo of a contact is a row of BLOBTAB keyed by the whole key
// ("owner table|owner code|contact code"): a contact's photo never answers
// for another owner's contact of the same code.
#include "common/masters/TfMaestroEstandar.h"

class QAction;
class QImage;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

class TfGENECONT : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfGENECONT(QWidget* Parent = nullptr);
    ~TfGENECONT() override;

    // The owner whose contacts the next form shows, set by whoever opens it.
    static inline QString NombreTablaContactos;
    static inline QString CodigoTablaContactos;

    // "Personas de Contacto" and the owner: " del Cliente", " del
    // Proveedor", " del Agente", " del Transportista" or " del " and the
    // table, then a blank, the code, "-" and the owner's name.
    static QString TituloContactos(const QString& NombreTabla, const QString& Codigo, const QString& Nombre);
    // The photo's key in BLOBTAB of the current row.
    QString ClaveFotoContacto() const;

    fw::ui::TDBEdit* EditCodigoContacto = nullptr; // the key
    fw::ui::TDBEdit *EditNombre = nullptr, *EditRazonSocial = nullptr, *EditDireccion = nullptr,
                    *EditCodigoPostal = nullptr, *EditPoblacion = nullptr, *EditProvincia = nullptr,
                    *EditPais = nullptr, *EditCIF = nullptr, *EditTelefono = nullptr, *EditFax = nullptr,
                    *EditDirecCorreoElectronico = nullptr, *EditDirecPaginaWeb = nullptr, *EditCargo = nullptr,
                    *EditDepartamento = nullptr;
    fw::ui::TDBComboBox* EditIdioma = nullptr;
    fw::ui::TDBMemo* MemoOtrosDatos = nullptr;
    QPushButton* pbIrA_AbrirCorreoElectronico = nullptr;
    QPushButton* pbIrA_AbrirPaginaWeb = nullptr;

    Q_INVOKABLE void FormShow(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeCancel(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr);
    Q_INVOKABLE void pbIrA_AbrirCorreoElectronicoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbIrA_AbrirPaginaWebClick(QObject* Sender = nullptr);
    // The photo: shown for the current row, chosen from a file, dropped on
    // its panel or removed.
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr);
    Q_INVOKABLE void Examinar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void BorrarlaImgen1Click(QObject* Sender = nullptr);
    // Deletes the stored photo of the current contact (bound values).
    void BorrarFotoContacto();
    // The file becomes the current contact's photo and is shown; nothing
    // while the row has no contact code to key it by.
    void AsignarFotoContacto(const QString& Archivo);

    QFrame* PanelFoto = nullptr;
    QLabel* ImagenFoto = nullptr;
    QMenu* PopupFoto = nullptr;
    QAction* Examinar1 = nullptr;
    QAction* BorrarlaImgen1 = nullptr;

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    void GrabarTabla1() override;

private:
    void NumerarContacto();
    // Gives the lock back; false when what was saved under it could not be
    // kept (the reason in fMotivoNoConfirmado).
    bool LiberarBloqueo();
    // A save that the lock's release undid: the row back on screen as the
    // user left it, being inserted or edited.
    void VolverAEdicion(bool Insertando, const QVariantList& Valores, const QVariantList& ClaveAnterior);
    void MostrarFoto(const QImage& Foto);
    bool fBloqueoTomado = false;
    // Whether a photo is stored under the key of the contact being
    // inserted that no saved contact owns.
    bool HayFotoNuevoContacto();
    QString fMotivoNoConfirmado;
};
