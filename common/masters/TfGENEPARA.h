#pragma once
// "Parámetros Globales": the one record of the general parameters (PARAGENE)
// of the active company, edited in place through the central data module's
// ParamGenerales: company data, VAT rates, printing, sales and purchase
// defaults, languages and currencies, Intrastat, analysis-group profiles,
// numeric display templates, e-mail, certificates, web numbering ranges,
// profit margins and the AI assistant's settings. An empty table gets its
// record with the defaults when the form opens.
//
// The e-mail and AI settings hold secrets (the SMTP passwords, the AI
// service key): the memos show them masked, the settings editor offers them
// masked, and the record keeps them encrypted (data/SecretosCifrados.h).
#include "platform/widgets/TForm.h"

#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TZRBDataSource;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

class TfGENEPARA : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENEPARA(QWidget* Parent = nullptr);
    ~TfGENEPARA() override;

    // Clearing the AI service's conversation contexts (key, language
    // model): given by the AI assistant when the program has one. Until one
    // is registered the form's button stays hidden. True when it was done.
    using TLimpiezaContextoIA = std::function<bool(const QString& ClaveAPI, const QString& ModeloLenguaje)>;
    static void RegistrarLimpiezaContextoIA(TLimpiezaContextoIA Limpieza);
    static bool HayLimpiezaContextoIA();

    // The templates of the settings editors and the names whose values are
    // secrets.
    static QString LineasCfgCorreoElectronico();
    static QString OpcionesCfgCorreoElectronico();
    static QString LineasCfgIAG();
    static QString OpcionesCfgIAG();
    static QStringList NombresSecretos();
    // The default extended numeric templates, one line each, CR LF ended.
    static QString PlantillasNumericasPorDefecto();

    TZRBDataSource* DataSource1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QComboBox* EditOrganismoTributario = nullptr; // not data-aware
    fw::ui::TDBComboBox* EditModoMargenBeneficio = nullptr;
    fw::ui::TDBEdit* EditTipoLetraListados = nullptr;
    fw::ui::TDBMemo* EditPlantillaNumericaExt = nullptr;
    QMenu* PopupMenuPlantillas = nullptr;
    // Masked views of the two settings memos; edited with the editor only.
    QPlainTextEdit* EditCfgCorreoElectronico = nullptr;
    QPlainTextEdit* EditCfgIAG = nullptr;
    QPushButton* pbLimpiar_Contexto = nullptr;
    QPushButton *pbGrabar = nullptr, *pbCancelar = nullptr;

    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGrabarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbLimpiar_ContextoClick(QObject* Sender = nullptr);
    // The settings editor of the memo that has the focus (Sender, when it
    // is one of them): double click and F2.
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditTipoLetraListadosDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditModoMargenBeneficioClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ConfigurarPlantillaNumrica11Click(QObject* Sender = nullptr);
    Q_INVOKABLE void ConfigurarPlantillaNumrica21Click(QObject* Sender = nullptr);
    Q_INVOKABLE void ConfigurarPlantillaNumrica31Click(QObject* Sender = nullptr);
    Q_INVOKABLE void ConfigurarPlantillaNumrica41Click(QObject* Sender = nullptr);
    Q_INVOKABLE void ConfigurarPlantillaNumrica51Click(QObject* Sender = nullptr);
    Q_INVOKABLE void AsignarlasPlantillasporDefecto1Click(QObject* Sender = nullptr);

    void FormClose() override;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void CrearPaginas();
    void AsignarValoresPorDefecto(const QString& Opciones);
    void ConfigurarPlantilla(int Numero);
    void MostrarConfiguraciones();
    bool EditarParametros();
    bool ModoDemoTicketBAI() const;
    void ParametrosFormClose();
};
